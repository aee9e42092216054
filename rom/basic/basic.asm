* Free BASIC cartridge: the master file of the BASIC written from scratch
* for the emulator, page 0 of the two 16 KB pages that
* rom/basic/CMakeLists.txt assembles and joins into basic.m7 for the
* cartridge window $0000-$3FFF. It owns the memory map and page zero of
* the BASIC, the start-up, the prompt loop, the line and screen editor,
* the program store and the errors; the tokenizer and lister (crunch.asm), the
* statements (stmt.asm), the expressions and variables (eval.asm), the
* strings (string.asm) and the program files (file.asm) are included
* below. The floating-point package is page 1 (fppage.asm), called
* through the stubs of the block both pages share (pages.asm,
* switch.asm); the header (header.asm) is in both. It runs on the
* monitor's documented entry points only (PUTC, GETC, GETS, K7CO, MENU),
* its documented page zero, and the disk ROM's public entries.
*
* Memory, TO7/70 (the TO7's 8 KB ends at $7FFF, found from $FFF0):
*   $6100-$614F  the floating-point package's accumulators
*   $6150-$61FF  our variables (direct page $61 throughout)
*   $6200-$62FF  the typed line and its tokenized form, the file and AUTO
*                variables, the collection's
*   $6300        a 0 byte, then the program (TXTTAB), simple variables
*                (VARTAB), arrays (ARYTAB) up to STREND
*   ...          free
*   STRBOT-STRFLR an open disk file's buffer (dkdata.asm), else nothing
*   STRFLR-STRTOP the string space, filled downwards from STRTOP (FRETOP)
*   STRTOP-HIMEM the processor stack (FOR and GOSUB frames sit on it)
* CLEAR n,top moves STRBOT and HIMEM.
*
* A program line in memory is the file's form with an absolute link:
* [address of the next line][line number][tokens and text][0], the
* program ending with a 0 link. The interpreter keeps its text pointer
* in U (which the floating-point package preserves).

        SETDP   $61

* The floating-point package lives in page 1; its variables, the field
* record of its FUSING (as fp.asm lays it out) and its routines' names,
* each one the common block's stub that calls it there.
        INCLUDE "pages.asm"
        INCLUDE "dkvars.asm"
        INCLUDE "fp_vars.asm"
* The image's default device (DKDEFLT: 0 the tape, 1 the disk in drive 0),
* the one thing in which basic.m7 and basic128.m7 differ. It is only ever
* an immediate operand, so both images have one layout and one symbol
* table.
        INCLUDE "device.asm"
FUPOS   EQU     0
FUDIG   EQU     1
FUFLG   EQU     2
FUCOMMA EQU     $01
FUEXP   EQU     $02
FUPLUS  EQU     $04
FUTPLUS EQU     $08
FUTMINUS EQU    $10
FUSTAR  EQU     $20
FUDOLLAR EQU    $40
FUPOINT EQU     $80
FLDF    EQU     X_FLDF
FLDD    EQU     X_FLDD
ALDF    EQU     X_ALDF
ALDD    EQU     X_ALDD
FSTF    EQU     X_FSTF
FSTD    EQU     X_FSTD
FINT2F  EQU     X_FINT2F
FF2INT  EQU     X_FF2INT
FF2INTT EQU     X_FF2INTT
FCOPYA  EQU     X_FCOPYA
FSWAP   EQU     X_FSWAP
FADD    EQU     X_FADD
FSUB    EQU     X_FSUB
FMUL    EQU     X_FMUL
FDIV    EQU     X_FDIV
FPOW    EQU     X_FPOW
FCMP    EQU     X_FCMP
FNEG    EQU     X_FNEG
FABS    EQU     X_FABS
FSGN    EQU     X_FSGN
FINT    EQU     X_FINT
FFIX    EQU     X_FFIX
FSQR    EQU     X_FSQR
FLOG    EQU     X_FLOG
FEXP    EQU     X_FEXP
FSIN    EQU     X_FSIN
FCOS    EQU     X_FCOS
FTAN    EQU     X_FTAN
FATN    EQU     X_FATN
FRND    EQU     X_FRND
FVAL    EQU     X_FVAL
FSTR    EQU     X_FSTR
FUSING  EQU     X_FUSING

* ---- The monitor ----------------------------------------------------
MPUTC   EQU     $E803           ; B: character or control code
MGETC   EQU     $E806           ; B: key, 0 none
MGETS   EQU     $E824           ; B: the character under the cursor
MK7CO   EQU     $E815           ; cassette, operation in K7OPC
MMENU   EQU     $E82D           ; back to the monitor's prompt
CURY    EQU     $601B           ; RANG: cursor row
CURX    EQU     $6020           ; COLN: cursor column
K7OPC   EQU     $6029
K7STA   EQU     $602A
MODEL   EQU     $FFF0           ; 0 TO7, 1 TO7/70

K_BREAK EQU     $02             ; the STOP key
K_LEFT  EQU     $08
K_RIGHT EQU     $09
K_DOWN  EQU     $0A
K_UP    EQU     $0B
K_RAZ   EQU     $0C
K_ENTER EQU     $0D
K_LF    EQU     $0A
K_INS   EQU     $1C
K_DEL   EQU     $1D
K_TOP   EQU     $1E

* ---- Page zero of the BASIC ($6150-$61FF, direct) --------------------
TXTTAB  EQU     $6150           ; first program line
VARTAB  EQU     $6152           ; simple variables: past the program's 0 link
ARYTAB  EQU     $6154           ; arrays
STREND  EQU     $6156           ; end of arrays: free memory from here
FRETOP  EQU     $6158           ; lowest byte of the string space in use
STRBOT  EQU     $615A           ; bottom of the string space
STRTOP  EQU     $615C           ; its top, the stack's bottom
HIMEM   EQU     $615E           ; top of the BASIC's memory + 1
CURLIN  EQU     $6160           ; line running, $FFFF in direct mode
CURPTR  EQU     $6162           ; its address
OLDLIN  EQU     $6164           ; where CONT goes on: line
OLDTXT  EQU     $6166           ;   and text (0: cannot continue)
OLDPTR  EQU     $6168
SAVSTK  EQU     $616A           ; S at the statement's start
STMTPT  EQU     $616C           ; U at the statement's start
DATPTR  EQU     $616E           ; next DATA item, 0: search from the start
VALTYP  EQU     $6170           ; type of the value: 2 int, 3 string, 4 single, 8 double
FACI    EQU     $6171           ; integer value / string descriptor address
ERRNUM  EQU     $6173           ; ERR
ERRLIN  EQU     $6174           ; ERL
ONELIN  EQU     $6176           ; ON ERROR GOTO line, 0 none
ERRFLG  EQU     $6178           ; non-zero inside an error handler
ERRTXT  EQU     $6179           ; statement of the error (RESUME)
ERRPTR  EQU     $617B           ; its line's address
TRCFLG  EQU     $617D           ; TRON
TMPPTR  EQU     $617E           ; next free temporary string descriptor
RETSAV  EQU     $6180           ; return address of PUSHV/POPV
KEYSAV  EQU     $6182           ; a key the break check read, for INKEY$
TEMP1   EQU     $6183
TEMP2   EQU     $6185
TEMP3   EQU     $6187
TEMP4   EQU     $6189
VARNAM  EQU     $618B           ; type, first and second letter
DIMFLG  EQU     $618E           ; 1: DIM is creating the array
NOARY   EQU     $618F           ; 1: a name without its subscript (FOR, FN)
LINLEN  EQU     $6190           ; line editor
LINPOS  EQU     $6191
CURVIS  EQU     $6192           ; the editor's cursor is drawn
CURCH   EQU     $6193           ; (PRINT USING's place in its format)
USLIT   EQU     $619F           ; PRINT USING: only the text up to a field
OPMASK  EQU     $6194           ; relational operators seen
ARYDIM  EQU     $6196           ; subscripts counted
INPFLG  EQU     $6198           ; 0 INPUT, 1 READ
WAITLN  EQU     $6199           ; 1 while the prompt waits for a line
TEMP5   EQU     $619B
TEMP6   EQU     $619D
INPPTR  EQU     $61A0           ; INPUT: the next item typed
INPVAR  EQU     $61A2           ;   the next variable
READYN  EQU     $61A4           ; counts the prompt's waits for a line
FNAME   EQU     $61A6           ; file statements: the name, 8 + 3
FANY    EQU     $61B1           ;   1: the next file, whatever its name
FMODE   EQU     $61B2           ;   0 tokenized, $FF ASCII
BLKLEFT EQU     $61B3           ;   bytes of the tape block not yet read
BLKSUM  EQU     FBUF+26         ;   its running sum
BLKOPEN EQU     $6195           ;   a data block is being read
FRUN    EQU     $6197           ;   'R': run once loaded
OUTRED  EQU     $619A           ; output into memory at OUTPTR (ASCII SAVE)
OUTPTR  EQU     FBUF+24
FTEXT   EQU     FBUF+20         ; ASCII LOAD: the next line of the text
FSTRB   EQU     FBUF+22         ;   the string space's bottom meanwhile
FTYPE   EQU     FBUF+28         ; SAVE: the file type, 0 BASIC, 2 machine code
DEFTBL  EQU     $61B4           ; default type of each letter A-Z (26)
FBUF    EQU     $61CE           ; number text (32 bytes)
TMPDSC  EQU     $61EE           ; temporary string descriptors, 6 of 3 bytes
TMPEND  EQU     $6200
LINBUF  EQU     $6200           ; the typed line, 0 terminated
LINMAX  EQU     96              ; two rows and a half
CRNBUF  EQU     $6261           ; its tokenized form, 0 terminated
FDISK   EQU     $62C2           ; file statements: 0 the tape, 1-4 drive 0-3
FLIMIT  EQU     $62C3           ;   where a loaded file must stop
DKSBUF  EQU     $62C5           ; disk: the sector buffer
DKBPTR  EQU     $62C7           ;   the next byte in it
DKLEFT  EQU     $62C9           ;   bytes of the sector not yet taken
DKSLFT  EQU     $62CA           ;   sectors of the block not yet read
DKLAST  EQU     $62CB           ;   the block is the file's last
DKNEXT  EQU     $62CC           ;   the next block
DKBLKN  EQU     $62CD           ;   the block being read
DKSECN  EQU     $62CE           ;   its next sector
DKTRKN  EQU     $62CF           ;   its track
DKLSTN  EQU     $62D0           ;   bytes in the file's last sector
AUTOLN  EQU     $62D2           ; AUTO: the next line number
AUTOST  EQU     $62D4           ;   the step
AUTOON  EQU     $62D6           ;   on
USRTAB  EQU     $62DE           ; DEF USR0-9 addresses (20 bytes)
PROGLO  EQU     $6300           ; a 0, then the program
STKSIZ  EQU     512             ; the processor stack
STKGAP  EQU     48              ; kept free below it: a frame, calls, an interrupt
STRDEF  EQU     256             ; the string space at start-up
MAGIC   EQU     $5AA5
ARGPTR  EQU     $62F2           ; the statement EXEC and USR code reads from
GCTOP   EQU     $62F4           ; the string collection: next place's end
GCBND   EQU     $62F6           ;   strings below this one are left to do
GCBEST  EQU     $62F8           ;   the highest of them so far
GCDSC   EQU     $62FA           ;   and its descriptor
COLDMK  EQU     $62FC           ; MAGIC once our page zero is set up

* ---- Type codes --------------------------------------------------------
T_INT   EQU     2
T_STR   EQU     3
T_SNG   EQU     4
T_DBL   EQU     8

* ---- Tokens ------------------------------------------------------------
TK_END  EQU     $80
TK_FOR  EQU     $81
TK_NEXT EQU     $82
TK_DATA EQU     $83
TK_GO   EQU     $87
TK_REM  EQU     $8C
TK_QUOT EQU     $8D
TK_ELSE EQU     $8F
TK_ERROR EQU    $98
TK_LINE EQU     $A5
TK_DEF  EQU     $A9
TK_PRINT EQU    $AB
TK_TAB  EQU     $BA
TK_TO   EQU     $BB
TK_SUB  EQU     $BC
TK_FN   EQU     $BD
TK_SPC  EQU     $BE
TK_USING EQU    $BF
TK_USR  EQU     $C0
TK_ERL  EQU     $C1
TK_ERR  EQU     $C2
TK_OFF  EQU     $C3
TK_THEN EQU     $C4
TK_NOT  EQU     $C5
TK_STEP EQU     $C6
TK_PLUS EQU     $C7
TK_MINUS EQU    $C8
TK_MUL  EQU     $C9
TK_DIV  EQU     $CA
TK_POW  EQU     $CB
TK_GT   EQU     $D3
TK_EQ   EQU     $D4
TK_LT   EQU     $D5
TK_LAST EQU     $D9
TK_FUNC EQU     $FF
FN_INPUT EQU    $A1             ; FF A1: INPUT (and INPUT$ with its $)

* ---- Error codes (Microsoft's numbering) ------------------------------
E_NF    EQU     1
E_SN    EQU     2
E_RG    EQU     3
E_OD    EQU     4
E_FC    EQU     5
E_OV    EQU     6
E_OM    EQU     7
E_UL    EQU     8
E_BS    EQU     9
E_DD    EQU     10
E_DZ    EQU     11
E_ID    EQU     12
E_TM    EQU     13
E_OS    EQU     14
E_LS    EQU     15
E_ST    EQU     16
E_CN    EQU     17
E_UF    EQU     18
E_NR    EQU     19
E_RE    EQU     20
E_IO    EQU     21
E_FNF   EQU     22

        INCLUDE "header.asm"

* The entries the other page reaches through the common block
* (switch.asm, P0TAB), in its order.
        ORG     P0TAB
        JMP     ERROR
        JMP     WARM
        JMP     COLD
        JMP     ARGGET
        JMP     ARGMORE

* ---- Start -------------------------------------------------------------
* Cold: the machine's whole RAM is ours. Warm (a processor reset): the
* program survives when our page zero says it is intact.
COLD    LDA     #$61
        TFR     A,DP
        LDS     #$60CC          ; the monitor's stack, below its warm-start mark
        LDX     #$6100          ; page zero of the BASIC, the line buffers
COLD1   CLR     ,X+
        CMPX    #PROGLO+1
        BLO     COLD1
        BSR     MEMINIT
        JSR     SCRTCH
        LDA     #$0C            ; (machine code may come back here)
        JSR     OUTCH
        LDX     #MBANNER
        JSR     OUTSTR
        JSR     PFREE
        LDX     #MFREE
        JSR     OUTSTR
        JMP     AUTORUN         ; (disk.asm: a disk's AUTO.BAT, or READY)

WARM    LDA     #$61
        TFR     A,DP
        LDD     COLDMK
        CMPD    #MAGIC
        BNE     COLD
        LDS     HIMEM
        CLR     OUTRED          ; a reset in the middle of an ASCII SAVE
        CLR     AUTOON
        JSR     CLEARC
        JMP     READY

* Memory limits from the machine: user RAM ends at $7FFF on a TO7 and
* at $9FFF on a TO7/70.
MEMINIT LDD     #MAGIC
        STD     COLDMK
        LDD     #PROGLO+1
        STD     TXTTAB
        CLR     PROGLO
        LDD     #$A000
        TST     MODEL
        BNE     MEMI1
        LDD     #$8000
MEMI1   STD     HIMEM
        SUBD    #STKSIZ
        STD     STRTOP
        SUBD    #STRDEF
        STD     STRBOT
        STD     STRFLR
        RTS

* Free bytes, printed as a number.
PFREE   LDD     STRBOT
        SUBD    STREND
        JMP     OUTUNS

MBANNER FCC     "Free BASIC 1.0"
        FCB     K_ENTER,K_LF,0
MFREE   FCC     " bytes free"
        FCB     K_ENTER,K_LF,0
MOK     FCC     "Ok"
        FCB     K_ENTER,K_LF,0

* ---- Program and variables reset -------------------------------------
* NEW: an empty program. CLEARC: no variables, no arrays, an empty string
* space, no DATA read, nothing to continue; the stack back to its top.
SCRTCH  LDX     TXTTAB
        CLR     ,X+
        CLR     ,X+
        STX     VARTAB
        CLR     TRCFLG
CLEARC  JSR     DFFORG          ; a data file open is forgotten
        LDD     VARTAB
        STD     ARYTAB
        STD     STREND
        LDD     STRTOP
        STD     FRETOP
        LDD     #0
        STD     DATPTR
        STD     OLDTXT
        STD     ONELIN
        CLR     ERRFLG
        LDX     #TMPDSC
        STX     TMPPTR
        LDX     #DEFTBL         ; every letter single precision
        LDA     #T_SNG
CLRC1   STA     ,X+
        CMPX    #DEFTBL+26
        BLO     CLRC1
        PULS    X               ; the stack back to its top
        LDS     HIMEM
        STS     SAVSTK
        JMP     ,X

* ---- The prompt --------------------------------------------------------
READY   LDS     SAVSTK
        JSR     CRIFCOL
        LDX     #MOK
        JSR     OUTSTR
MAIN    LDS     SAVSTK
        LDX     #TMPDSC
        STX     TMPPTR
        LDA     #1
        STA     WAITLN
        INC     READYN
        JSR     AUTONUM
        JSR     GETLIN1
        CLR     WAITLN
        JSR     OUTCR
        LDX     #LINBUF
        JSR     CRUNCH          ; into CRNBUF
        LDU     #CRNBUF
        JSR     CHRGOT
        BEQ     MAINE
        CMPA    #'0'
        BLO     DIRECT
        CMPA    #'9'
        BHI     DIRECT
        JSR     LINGET          ; D: the line number
        TST     AUTOON
        BEQ     MAIN1
        PSHS    D
        ADDD    AUTOST
        STD     AUTOLN
        PULS    D
MAIN1   JSR     EDITLN
        BRA     MAIN
MAINE   CLR     AUTOON          ; an empty line ends AUTO
        BRA     MAIN
* AUTO: the next number typed in advance, as if by the user.
AUTONUM CLR     LINLEN
        CLR     LINPOS
        TST     AUTOON
        BEQ     AUTON9
        LDD     AUTOLN
        LDX     #LINBUF
        JSR     UNSSTR
        LDA     #' '
        STA     ,X+
        TFR     X,D
        SUBD    #LINBUF
        STB     LINLEN
        STB     LINPOS
        LDX     #LINBUF
AUTON1  LDA     ,X+
        JSR     OUTCH
        DECB
        BNE     AUTON1
AUTON9  RTS
DIRECT  LDD     #$FFFF
        STD     CURLIN
        JMP     EXECST

* ---- Editing the program ---------------------------------------------
* The line number D, the text at U (0 terminated): a text replaces or
* adds the line, none deletes it. Variables are cleared, as any change
* moves them.
EDITLN  STD     TEMP1
        JSR     CHRGOT          ; the space after the number is not kept
        STU     TEMP2
        LDX     TEMP2
EDIT1   TST     ,X+
        BNE     EDIT1
        TFR     X,D
        SUBD    TEMP2
        STD     TEMP3           ; text bytes, the 0 included
        LDD     TEMP1
        JSR     FNDLIN
        BCC     EDIT3
        STX     TEMP4           ; delete the old line: move the rest down
        LDU     ,X              ; its next line
EDIT2   LDA     ,U+
        STA     ,X+
        CMPU    VARTAB
        BLO     EDIT2
        STX     VARTAB
        LDX     TEMP4
EDIT3   LDD     TEMP3
        CMPD    #1
        BEQ     EDIT6           ; the number alone
        ADDD    #4
        STD     TEMP4           ; bytes the line takes
        ADDD    VARTAB
        BCS     EDITOM
        ADDD    #64
        BCS     EDITOM
        CMPD    STRBOT
        BHS     EDITOM
        STX     TEMP5           ; open the gap: move up from the end
        LDU     VARTAB
        LDD     VARTAB
        ADDD    TEMP4
        STD     VARTAB
        TFR     D,Y
EDIT4   LDA     ,-U
        STA     ,-Y
        CMPU    TEMP5
        BHI     EDIT4
        LDX     TEMP5
        LDD     #$FFFF          ; any non-zero link until LINKER sets it
        STD     ,X++
        LDD     TEMP1
        STD     ,X++
        LDU     TEMP2
EDIT5   LDA     ,U+
        STA     ,X+
        BNE     EDIT5
EDIT6   JSR     LINKER
        JMP     CLEARC
EDITOM  LDB     #E_OM
        JMP     ERROR

* Sets every line's link from its 0 terminator, from the first line to
* the 0 link that ends the program.
LINKER  LDX     TXTTAB
LINK1   LDD     ,X
        BEQ     LINK3
        LEAY    4,X
LINK2   TST     ,Y+
        BNE     LINK2
        STY     ,X
        TFR     Y,X
        BRA     LINK1
LINK3   LEAX    2,X
        STX     VARTAB
        RTS

* The line D: X its address and carry set when it is there, else X the
* first line after it (or the end) and carry clear.
FNDLIN  LDX     TXTTAB
FNDL0   STD     TEMP6
FNDL1   LDY     ,X
        BEQ     FNDL3
        LDD     2,X
        CMPD    TEMP6
        BHS     FNDL2
        TFR     Y,X
        BRA     FNDL1
FNDL2   BNE     FNDL3
        ORCC    #$01
        RTS
FNDL3   ANDCC   #$FE
        RTS

* The line number at U into D (0-65529); U past its digits.
LINGET  LDD     #0
LING1   STD     TEMP6
LING1B  LDA     ,U
        CMPA    #' '
        BEQ     LING4
        SUBA    #'0'
        BLO     LING3
        CMPA    #9
        BHI     LING3
        LDD     TEMP6
        CMPD    #6552
        BHS     LINGSN
        LSLB                    ; x 10
        ROLA
        STD     TEMP6
        LSLB
        ROLA
        LSLB
        ROLA
        ADDD    TEMP6
        ADDB    ,U
        ADCA    #0
        SUBD    #'0'
        CMPD    #65529
        BHI     LINGSN
LING2   LEAU    1,U
        BRA     LING1
LING3   LDD     TEMP6
        RTS
LING4   LEAU    1,U
        BRA     LING1B
LINGSN  JMP     SNERR

* ---- Line editor -------------------------------------------------------
* One line into LINBUF, 0 terminated, edited on the screen: typing
* overwrites, INS opens a blank, EFF removes the character under the
* cursor, the arrows move along the line, RAZ clears it, TOP goes to its
* start, ENT ends it wherever the cursor is; up and down go on as a
* screen editor (SCRED). The cursor is the cell shown in inverse.
GETLIN  CLR     LINLEN
        CLR     LINPOS
GETLIN1
GETL1   JSR     INKEY
        CMPB    #K_ENTER
        LBEQ    GETLEND
        CMPB    #K_LEFT
        BEQ     GETLLT
        CMPB    #K_RIGHT
        BEQ     GETLRT
        CMPB    #K_DEL
        LBEQ    GETLDEL
        CMPB    #K_INS
        LBEQ    GETLINS
        CMPB    #K_RAZ
        BEQ     GETLRAZ
        CMPB    #K_TOP
        BEQ     GETLTOP
        CMPB    #K_BREAK
        BEQ     GETLBRK
        CMPB    #K_UP
        LBEQ    SCRED0
        CMPB    #K_DOWN
        LBEQ    SCRED0
        CMPB    #$20
        BLO     GETL1
        LDA     LINPOS
        CMPA    LINLEN
        BLO     GETLPUT
        CMPA    #LINMAX
        BHS     GETL1
        INC     LINLEN
GETLPUT LDX     #LINBUF
        STB     A,X
        INC     LINPOS
        JSR     PUTCHB
        BRA     GETL1
GETLLT  TST     LINPOS
        BEQ     GETL1
        DEC     LINPOS
        LDB     #K_LEFT
        JSR     PUTCHB
        BRA     GETL1
GETLRT  LDA     LINPOS
        CMPA    LINLEN
        BHS     GETL1
        INC     LINPOS
        LDB     #K_RIGHT
        JSR     PUTCHB
        BRA     GETL1
GETLTOP BSR     GETLTOP0
        BRA     GETL1
GETLRAZ BSR     GETLTOP0
        LDA     LINLEN          ; blank what was shown
        BEQ     GETL1
GETLR1  LDB     #' '
        JSR     PUTCHB
        DECA
        BNE     GETLR1
        LDA     LINLEN
GETLR2  LDB     #K_LEFT
        JSR     PUTCHB
        DECA
        BNE     GETLR2
        CLR     LINLEN
        LBRA    GETL1
GETLTOP0 TST    LINPOS
        BEQ     GETLT9
        DEC     LINPOS
        LDB     #K_LEFT
        JSR     PUTCHB
        BRA     GETLTOP0
GETLT9  RTS
GETLBRK CLR     LINLEN          ; STOP abandons the line
GETLEND BSR     GETLEOL
        LDX     #LINBUF
        LDB     LINLEN
        CLR     B,X
        RTS
* Up or down leaves the line for the screen: the cursor moves over it,
* typing writes over what is shown, and ENT takes the row the cursor is
* on, as the screen shows it, for the line (a LISTed line edited where it
* stands).
SCRED0  JSR     PUTCHB
SCRED   JSR     INKEY
        CMPB    #K_ENTER
        BEQ     SCRENT
        CMPB    #K_BREAK
        BEQ     GETLBRK
        CMPB    #$20
        BHS     SCRED1
        CMPB    #K_LEFT
        BLO     SCRED
        CMPB    #K_UP
        BHI     SCRED
SCRED1  JSR     PUTCHB          ; a character, or an arrow's move
        BRA     SCRED
SCRENT  CLR     CURX
        LDX     #LINBUF
SCRE1   PSHS    X
        JSR     MGETS
        PULS    X
        TSTB                    ; (no character there: a space)
        BNE     SCRE2
        LDB     #' '
SCRE2   STB     ,X+
        INC     CURX
        LDB     CURX
        CMPB    #40
        BLO     SCRE1
SCRE3   LDB     ,-X             ; trailing blanks left out
        CMPB    #' '
        BNE     SCRE4
        CMPX    #LINBUF
        BHI     SCRE3
        LEAX    -1,X
SCRE4   LEAX    1,X
        TFR     X,D
        SUBD    #LINBUF
        CMPB    #LINMAX
        BLS     SCRE5
        LDB     #LINMAX
SCRE5   STB     LINLEN
        STB     LINPOS
        CLR     CURX            ; the output goes on below that row
        BRA     GETLEND
* Cursor to the end of the line, where the output goes on.
GETLEOL LDA     LINPOS
        CMPA    LINLEN
        BHS     GETLT9
        INC     LINPOS
        LDB     #K_RIGHT
        JSR     PUTCHB
        BRA     GETLEOL
* EFF: the rest moves left one place, the last place blanked.
GETLDEL LDA     LINPOS
        CMPA    LINLEN
        LBHS    GETL1
        LDX     #LINBUF
GETLD1  INCA
        CMPA    LINLEN
        BHS     GETLD2
        LDB     A,X
        DECA
        STB     A,X
        INCA
        BRA     GETLD1
GETLD2  DEC     LINLEN
        LDB     LINLEN
        LDA     #' '
        STA     B,X
        INC     LINLEN
        BSR     GETLSHW
        DEC     LINLEN
        LBRA    GETL1
* INS: a blank opens at the cursor.
GETLINS LDA     LINLEN
        CMPA    #LINMAX
        LBHS    GETL1
        LDX     #LINBUF
GETLI1  CMPA    LINPOS
        BLS     GETLI2
        DECA
        LDB     A,X
        INCA
        STB     A,X
        DECA
        BRA     GETLI1
GETLI2  LDB     #' '
        STB     A,X
        INC     LINLEN
        BSR     GETLSHW
        LBRA    GETL1
* Shows the line from the cursor to its end and comes back.
GETLSHW LDA     LINPOS
        LDX     #LINBUF
GETLS1  CMPA    LINLEN
        BHS     GETLS2
        LDB     A,X
        JSR     PUTCHB
        INCA
        BRA     GETLS1
GETLS2  CMPA    LINPOS
        LBLS    GETLT9
        LDB     #K_LEFT
        JSR     PUTCHB
        DECA
        BRA     GETLS2

* A key, waiting with the cursor shown; B the key.
INKEY   LDB     KEYSAV
        BEQ     INKEY0
        CLR     KEYSAV
        RTS
INKEY0  JSR     CURSON
INKEY1  JSR     MGETC
        TSTB
        BEQ     INKEY1
        JMP     CURSOFF

* The cursor: the cell at CURX, CURY with its form bytes inverted.
CURSON  TST     CURVIS
        BNE     CURS9
CURSTG  PSHS    D,X
        LDA     CURY
        LDB     #40
        MUL
        LSLB
        ROLA
        LSLB
        ROLA
        LSLB
        ROLA
        ADDB    CURX
        ADCA    #0
        ADDD    #$4000
        TFR     D,X
        LDB     #8
CURS1   COM     ,X
        LEAX    40,X
        DECB
        BNE     CURS1
        COM     CURVIS
        PULS    D,X,PC
CURSOFF TST     CURVIS
        BNE     CURSTG
CURS9   RTS

* ---- Output ------------------------------------------------------------
PUTCHB  PSHS    D,X,Y,U
        JSR     MPUTC
        PULS    D,X,Y,U,PC
OUTCH   TST     OUTRED
        BNE     OUTMEM
        PSHS    D,X,Y,U
        TFR     A,B
        JSR     MPUTC
        PULS    D,X,Y,U,PC
OUTMEM  PSHS    X
        LDX     OUTPTR
        STA     ,X+
        STX     OUTPTR
        CMPX    STRBOT
        PULS    X
        BHS     OUTOM
        RTS
OUTOM   CLR     OUTRED
        JMP     OMERR
OUTCR   LDA     #K_ENTER        ; PUTC's $0D goes to the line's start only
        BSR     OUTCH
        LDA     #K_LF
        BRA     OUTCH
OUTSPC  LDA     #' '
        BRA     OUTCH
* A new line unless the cursor is at a line's start.
CRIFCOL TST     CURX
        BNE     OUTCR
        RTS
* The 0-terminated string at X; X past it.
OUTSTR  LDA     ,X+
        BEQ     OUTS9
        BSR     OUTCH
        BRA     OUTSTR
OUTS9   RTS
* D as an unsigned decimal number.
OUTUNS  LDX     #FBUF
        JSR     UNSSTR
        LDX     #FBUF
        BRA     OUTSTR

* ---- Errors ------------------------------------------------------------
* B: the error code. Inside a program with ON ERROR GOTO set and no
* handler running, the handler's line takes over; otherwise the message,
* " in " and the line, and the prompt.
ERROR   CLR     OUTRED
        STB     ERRNUM
        LDD     CURLIN
        STD     ERRLIN
        LDD     STMTPT
        STD     ERRTXT
        LDD     CURPTR
        STD     ERRPTR
        LDD     #0
        STD     OLDTXT
        LDX     #TMPDSC         ; temporaries die with the statement
        STX     TMPPTR
        LDD     CURLIN
        CMPD    #$FFFF
        BEQ     ERRMSG
        LDD     ONELIN
        BEQ     ERRMSG
        TST     ERRFLG
        BNE     ERRMSG
        JSR     FNDLIN
        BCC     ERRMSG
        INC     ERRFLG
        LDS     SAVSTK
        LEAU    -1,X
        JMP     NEWSTT
ERRMSG  LDS     HIMEM
        STS     SAVSTK
        JSR     CRIFCOL
        LDB     ERRNUM
        JSR     ERRTEXT
        JSR     OUTSTR
        JSR     PINLIN
        JMP     READY
* " in n" when a program line was running.
PINLIN  LDD     ERRLIN
        CMPD    #$FFFF
        BEQ     PINL9
        LDX     #MIN
        JSR     OUTSTR
        LDD     ERRLIN
        JSR     OUTUNS
PINL9   JMP     OUTCR
MIN     FCC     " in "
        FCB     0

* X := the message of error B: the table's entry, or "Unprintable error".
ERRTEXT LDX     #ERRTAB
        CMPB    #E_FE
        BHI     ERRT3
        TSTB
        BEQ     ERRT3
ERRT1   DECB
        BEQ     ERRT9
ERRT2   TST     ,X+
        BNE     ERRT2
        BRA     ERRT1
ERRT3   LDX     #MUNPR
ERRT9   RTS

* The one table of messages, in the order of the codes from 1.
ERRTAB  FCC     "NEXT without FOR"
        FCB     0
        FCC     "Syntax error"
        FCB     0
        FCC     "RETURN without GOSUB"
        FCB     0
        FCC     "Out of DATA"
        FCB     0
        FCC     "Illegal function call"
        FCB     0
        FCC     "Overflow"
        FCB     0
        FCC     "Out of memory"
        FCB     0
        FCC     "Undefined line number"
        FCB     0
        FCC     "Subscript out of range"
        FCB     0
        FCC     "Duplicate Definition"
        FCB     0
        FCC     "Division by zero"
        FCB     0
        FCC     "Illegal direct"
        FCB     0
        FCC     "Type mismatch"
        FCB     0
        FCC     "Out of string space"
        FCB     0
        FCC     "String too long"
        FCB     0
        FCC     "String formula too complex"
        FCB     0
        FCC     "Can't continue"
        FCB     0
        FCC     "Undefined user function"
        FCB     0
        FCC     "No RESUME"
        FCB     0
        FCC     "RESUME without error"
        FCB     0
        FCC     "Device I/O error"
        FCB     0
        FCC     "File not found"
        FCB     0
        FCC     "Disk full"
        FCB     0
        FCC     "Disk write-protected"
        FCB     0
        FCC     "File already exists"
        FCB     0
MUNPR   FCC     "Unprintable error"
        FCB     0

SNERR   LDB     #E_SN
        JMP     ERROR
FCERR   LDB     #E_FC
        JMP     ERROR
TMERR   LDB     #E_TM
        JMP     ERROR
OMERR   LDB     #E_OM
        JMP     ERROR
OVERR   LDB     #E_OV
        JMP     ERROR

        INCLUDE "crunch.asm"
        INCLUDE "stmt.asm"
        INCLUDE "string.asm"
LOWEND  EQU     *

* Programs written for both the TO and the MO machines write a byte at
* $1F40 and read it back: a TO's cartridge window answers with ROM, never
* 0. The code before it stops short of it, the rest goes on after.
        ORG     $1F40
        FCB     $A5

        INCLUDE "eval.asm"
        INCLUDE "file.asm"
        INCLUDE "renum.asm"
        INCLUDE "screen.asm"
        INCLUDE "graph.asm"
        INCLUDE "sound.asm"
        INCLUDE "input.asm"
        INCLUDE "dfile.asm"
        INCLUDE "disk.asm"
        INCLUDE "dkstmt.asm"
        INCLUDE "bank.asm"
CODEEND EQU     *

        INCLUDE "switch.asm"



* ARGGET ($3FEB, through the common block): skips a comma and evaluates
* the next argument: D its value as a 16-bit number (-32768..65535),
* X Y U kept. ARGMORE ($3FFD): is there another argument? Z clear and
* carry set when a comma follows, Z set and carry clear at the
* statement's end; every register but CC kept. Both work on the
* statement that called the code, whatever DP and U the code has set.
        END
