* SHOWCASE.BIN as a disk file: the program wrapped in the machine-code file
* format, one record of its bytes (its variables are left out, as on
* tape) and the end record with its start address.
LOADAD  EQU     $8000
        ORG     LOADAD-5
        FCB     $00
        FDB     CODEEND-START,START
        INCLUDE "showcase.asm"
        ORG     CODEEND
        FCB     $FF
        FDB     0,START
        END
