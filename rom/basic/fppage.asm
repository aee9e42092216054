* Free BASIC, page 1 of the cartridge: the floating-point package
* (fp.asm), PLAY's and the graphics' walks and the disk's files of data
* (dkdata.asm), reached from the interpreter in page 0 through the common
* block's stubs (switch.asm) and the table of JMPs at FPTAB below, in the
* order of the I_ numbers. Assembled by rom/basic/CMakeLists.txt into the
* second 16 KB of memo7/basic.m7.
        INCLUDE "pages.asm"
        INCLUDE "dkvars.asm"
        INCLUDE "header.asm"
        ORG     FPTAB+3*I_FLDF
        JMP     FLDF
        ORG     FPTAB+3*I_FLDD
        JMP     FLDD
        ORG     FPTAB+3*I_ALDF
        JMP     ALDF
        ORG     FPTAB+3*I_ALDD
        JMP     ALDD
        ORG     FPTAB+3*I_FSTF
        JMP     FSTF
        ORG     FPTAB+3*I_FSTD
        JMP     FSTD
        ORG     FPTAB+3*I_FINT2F
        JMP     FINT2F
        ORG     FPTAB+3*I_FF2INT
        JMP     FF2INT
        ORG     FPTAB+3*I_FF2INTT
        JMP     FF2INTT
        ORG     FPTAB+3*I_FCOPYA
        JMP     FCOPYA
        ORG     FPTAB+3*I_FSWAP
        JMP     FSWAP
        ORG     FPTAB+3*I_FADD
        JMP     FADD
        ORG     FPTAB+3*I_FSUB
        JMP     FSUB
        ORG     FPTAB+3*I_FMUL
        JMP     FMUL
        ORG     FPTAB+3*I_FDIV
        JMP     FDIV
        ORG     FPTAB+3*I_FPOW
        JMP     FPOW
        ORG     FPTAB+3*I_FCMP
        JMP     FCMP
        ORG     FPTAB+3*I_FNEG
        JMP     FNEG
        ORG     FPTAB+3*I_FABS
        JMP     FABS
        ORG     FPTAB+3*I_FSGN
        JMP     FSGN
        ORG     FPTAB+3*I_FINT
        JMP     FINT
        ORG     FPTAB+3*I_FFIX
        JMP     FFIX
        ORG     FPTAB+3*I_FSQR
        JMP     FSQR
        ORG     FPTAB+3*I_FLOG
        JMP     FLOG
        ORG     FPTAB+3*I_FEXP
        JMP     FEXP
        ORG     FPTAB+3*I_FSIN
        JMP     FSIN
        ORG     FPTAB+3*I_FCOS
        JMP     FCOS
        ORG     FPTAB+3*I_FTAN
        JMP     FTAN
        ORG     FPTAB+3*I_FATN
        JMP     FATN
        ORG     FPTAB+3*I_FRND
        JMP     FRND
        ORG     FPTAB+3*I_FVAL
        JMP     FVAL
        ORG     FPTAB+3*I_FSTR
        JMP     FSTR
        ORG     FPTAB+3*I_FUSING
        JMP     FUSING
        ORG     FPTAB+3*I_PLAYS
        JMP     PLAYS
        ORG     FPTAB+3*I_CHPNT
        JMP     CHPNT
        ORG     FPTAB+3*I_CHLINE
        JMP     CHLINE
        ORG     FPTAB+3*I_HLINE
        JMP     HLINE
        ORG     FPTAB+3*I_DISK
        JMP     DKOP
        ORG     FPTAB+3*NFP
FPERR   EQU     X_ERR
        INCLUDE "fp.asm"
        INCLUDE "play.asm"
        INCLUDE "graph1.asm"
P1END   EQU     *

* The TO/MO test's byte, non-zero in this page too.
        ORG     $1F40
        FCB     $A5

        INCLUDE "dkdata.asm"
P1END2  EQU     *

        INCLUDE "switch.asm"
        END
