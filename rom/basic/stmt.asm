* Free BASIC, the statements: the interpreter's loop (NEWSTT), the
* dispatch by token and every statement of the language but the file
* ones (file.asm). Included by basic.asm; the prompt enters at EXECST.
*
* A statement's routine is called with U past its token and returns with
* U at the statement's end (a 0, ":" or ELSE); routines that move
* elsewhere (GOTO, RUN, NEXT ...) set U and CURLIN themselves. FOR and
* GOSUB leave their frames on the stack under the statement level:
*   FOR   [$81][variable][type][step 8][limit 8][line][text][line address]
*   GOSUB [$87][line][text][line address]
FORMK   EQU     $81
FORSZ   EQU     26
GOSMK   EQU     $87
GOSSZ   EQU     7

* The character at U past blanks, in A; Z set at a statement's end.
CHRGET  LEAU    1,U
CHRGOT  LDA     ,U
        CMPA    #' '
        BEQ     CHRGET
        CMPA    #':'
        BEQ     CHRG9
        CMPA    #TK_ELSE
        BEQ     CHRG9
        TSTA
CHRG9   RTS

* ---- The loop --------------------------------------------------------------
* Between statements: the STOP key breaks (any other key is kept for
* INKEY$), then the next statement or the next line.
NEWSTT  JSR     MGETC
        TSTB
        BNE     NEWKEY
NEWS1   LDA     ,U+
        BEQ     NEWLIN
        CMPA    #':'
        BEQ     EXECST
        CMPA    #' '
        BEQ     NEWS1
        CMPA    #TK_ELSE        ; a THEN part ran: its ELSE part does not
        BEQ     SKIPLN
        JMP     SNERR
NEWKEY  CMPB    #K_BREAK
        LBEQ    BREAK
        STB     KEYSAV
        BRA     NEWS1
SKIPLN  LDA     ,U+
        BNE     SKIPLN
NEWLIN  LDD     CURLIN
        CMPD    #$FFFF
        LBEQ    READY
        LDD     ,U++
        LBEQ    ENDPRG
        LEAX    -2,U
        STX     CURPTR
        LDD     ,U++
        STD     CURLIN
        TST     TRCFLG
        BEQ     EXECST
        LDA     #'['
        JSR     OUTCH
        LDD     CURLIN
        JSR     OUTUNS
        LDA     #']'
        JSR     OUTCH
EXECST  STU     STMTPT
        STS     SAVSTK
        LDX     #TMPDSC
        STX     TMPPTR
        JSR     CHRGOT
        BEQ     NEWSTT
        TSTA
        BMI     EXEC1
        JSR     LETST
        BRA     NEWSTT
EXEC1   LEAU    1,U
        CMPA    #TK_FUNC
        BNE     EXEC2
        JSR     FUNSTM
        BRA     NEWSTT
EXEC2
        CMPA    #TK_LAST
        BHI     STMSN
        SUBA    #$80
        TFR     A,B
        CLRA
        LSLB
        ROLA
        LDX     #STMDSP
        JSR     [D,X]
        LBRA    NEWSTT
STMSN   JMP     SNERR
* Statements that start with a function's token: INPUT.
FUNSTM  LDA     ,U+
        CMPA    #FN_INPUT
        LBEQ    INPUTH
        CMPA    #FN_MID
        BEQ     MIDSTM
        JMP     FUNSTM2
FN_MID  EQU     $9C

* MID$(v$, start[, count]) = s$: the characters of v$ from start replaced
* by those of s$, as many as both have room for; v$ keeps its length. A
* string still in the program's text is copied into the string space
* first, so the program is never written over.
MIDSTM  LDB     #'('
        JSR     SYNCHR
        JSR     PTRGET
        CMPA    #T_STR
        LBNE    TMERR
        PSHS    X
        JSR     CHKCOM
        JSR     GETBYT
        TSTB
        LBEQ    FCERR
        DECB
        PSHS    B               ; the first byte replaced, from 0
        LDB     #255
        PSHS    B
        JSR     CHRGOT
        CMPA    #','
        BNE     MIDS1
        LEAU    1,U
        JSR     GETBYT
        STB     ,S
MIDS1   JSR     CHKRPAR
        LDB     #TK_EQ
        JSR     SYNCHR
        JSR     EVAL
        JSR     CHKSTR
        LDY     2,S             ; the variable's string into the string space
        LDD     1,Y
        CMPD    STRBOT
        BHS     MIDS2
        LDB     ,Y
        BEQ     MIDS9
        PSHS    U
        JSR     GETSPA          ; (a collection moves only s$)
        LDY     4,S
        LDU     1,Y
        STX     1,Y
        LDB     ,Y
MIDC1   LDA     ,U+
        STA     ,X+
        DECB
        BNE     MIDC1
        PULS    U
MIDS2   LDX     2,S
        LDB     ,X              ; room in v$ from the start
        SUBB    1,S
        BLS     MIDS9
        CMPB    ,S
        BLS     MIDS3
        LDB     ,S
MIDS3   LDY     FACI            ; and what s$ has
        CMPB    ,Y
        BLS     MIDS4
        LDB     ,Y
MIDS4   TSTB
        BEQ     MIDS9
        PSHS    U
        LDU     1,Y
        LDY     1,X
        PSHS    B
        LDB     4,S             ; the start
        CLRA
        LEAY    D,Y
        PULS    B
MIDS5   LDA     ,U+
        STA     ,Y+
        DECB
        BNE     MIDS5
        PULS    U
MIDS9   JSR     FRETMP
        LEAS    4,S
        RTS

* Running off the program's end: nothing left to continue.
ENDPRG  LDD     #0
        STD     OLDTXT
        JMP     READY

* The STOP key: the program can go on with CONT.
BREAK   BSR     STOPSV
        JSR     CRIFCOL
        LDX     #MBREAK
        JSR     OUTSTR
        LDD     CURLIN
        STD     ERRLIN
        JSR     PINLIN
        JMP     READY
MBREAK  FCC     "Break"
        FCB     0
STOPSV  LDD     CURLIN
        CMPD    #$FFFF
        BEQ     STOPS9
        STD     OLDLIN
        STU     OLDTXT
        LDD     CURPTR
        STD     OLDPTR
STOPS9  RTS

* The statements by token, $80-$D9.
STMDSP  FDB     ENDST,FOR,NEXT,DATA,DIM,READ,LET,GO         ; 80
        FDB     RUNH,IF,RESTORE,RETURN,REM,REM,STOP,REM     ; 88
        FDB     TRON,TROFF,DEFSTR,DEFINT,DEFSNG,DEFDBL,ON,STMFC ; 90
        FDB     ERRST,RESUME,AUTO,DELETE,LOCATE,CLS,CONSOLE,PSET ; 98
        FDB     MOTOR,SKIPF,EXEC,BEEP,COLOR,LINEH,BOX,STMFC ; A0
        FDB     ATTRB,DEF,POKE,PRINTH,CONT,LIST,CLEAR,STMSN ; A8
        FDB     STMFC,NEW,SAVE,LOAD,MERGEH,OPEN,CLOSE,INPEN ; B0
        FDB     STMFC,PLAY,STMSN,STMSN,STMSN,STMSN,STMSN,STMSN ; B8
        FDB     STMSN,STMSN,STMSN,STMSN,STMSN,STMSN,STMSN,STMSN ; C0
        FDB     STMSN,STMSN,STMSN,STMSN,STMSN,STMSN,STMSN,STMSN ; C8
        FDB     STMSN,STMSN,STMSN,STMSN,STMSN,STMSN         ; D0
        FDB     DSKINI,STMFC,KILL,NAME                      ; D6
* The machine's statements of the next stage answer error 5 for now.
STMFC   JMP     FCERR

* ---- Program control --------------------------------------------------
ENDST   JSR     CHRGOT
        LBNE    STMSN
ENDST0  LBSR    STOPSV
        JMP     READY
STOP    JSR     CHRGOT
        LBNE    STMSN
        LBRA    BREAK
CONT    LDX     OLDTXT
        BNE     CONT1
        LDB     #E_CN
        JMP     ERROR
CONT1   LEAS    2,S
        TFR     X,U
        LDD     OLDLIN
        STD     CURLIN
        LDD     OLDPTR
        STD     CURPTR
        JMP     NEWSTT

NEW     JSR     SCRTCH
        JMP     READY

* RUN [line]: variables cleared, from the first line or the one given.
RUN     JSR     CHRGOT
        BEQ     RUN1
        CMPA    #'"'
        LBEQ    RUNFILE
        JSR     LINGET
        STD     TEMP1
        JSR     CLEARC
        LDD     TEMP1
        JSR     FNDLIN
        BCC     ULERR
        BRA     RUN2
RUN1    JSR     CLEARC
        LDX     TXTTAB
RUN2    BSR     GOTOX
        JMP     NEWSTT
ULERR   LDB     #E_UL
        JMP     ERROR

* GO TO / GO SUB.
GO      JSR     CHRGOT
        LEAU    1,U
        CMPA    #TK_TO
        BEQ     GOTO
        CMPA    #TK_SUB
        BEQ     GOSUB
        JMP     SNERR
GOTO    JSR     CHRGOT
        JSR     LINGET
* To line D: from the running line when it lies further on.
GOTOD   CMPD    CURLIN
        BLS     GOTOD1
        LDX     CURLIN
        CMPX    #$FFFF
        BEQ     GOTOD1
        LDX     CURPTR
        JSR     FNDL0
        BRA     GOTOD2
GOTOD1  JSR     FNDLIN
GOTOD2  BCC     ULERR
* To the line at X: U at the 0 before it, where NEWSTT goes on.
GOTOX   LEAU    -1,X
        STX     CURPTR
        LDD     2,X
        STD     CURLIN
        RTS
GOSUB   JSR     CHRGOT
        JSR     LINGET
* GOSUB line D, returning to U.
GOSUBD  PULS    X               ; the frame goes at the statement's level
        STD     TEMP1
        LEAX    -STKGAP,S
        CMPX    STRTOP
        BLS     GOSOM
        LDX     CURPTR
        PSHS    X
        PSHS    U
        LDX     CURLIN
        PSHS    X
        LDA     #GOSMK
        PSHS    A
        LDD     TEMP1
        BSR     GOTOD
        JMP     NEWSTT
GOSOM   JMP     OMERR
RETURN  LEAS    2,S
        TFR     S,Y
RET1    CMPY    HIMEM
        BHS     RETERR
        LDA     ,Y
        CMPA    #GOSMK
        BEQ     RET2
        CMPA    #FORMK
        BNE     RETERR
        LEAY    FORSZ,Y
        BRA     RET1
RET2    LDD     1,Y             ; (read before the stack lets go of it:
        STD     CURLIN          ; an interrupt would write over it)
        LDU     3,Y
        LDD     5,Y
        STD     CURPTR
        LEAS    GOSSZ,Y
        JMP     NEWSTT
RETERR  LDB     #E_RG
        JMP     ERROR

* IF cond THEN line/statements [ELSE line/statements]; GOTO may stand
* for THEN line.
IF      JSR     EVAL
        JSR     TSTVAL
        PSHS    CC
        JSR     CHRGOT
        CMPA    #TK_GO
        BEQ     IF1
        CMPA    #TK_THEN
        BNE     IFSN
        LEAU    1,U
IF1     PULS    CC
        BEQ     IFELSE
IFTHEN  JSR     CHRGOT
        CMPA    #'0'
        BLO     IFT1
        CMPA    #'9'
        LBLS    GOTO
IFT1    LEAS    2,S
        JMP     EXECST
IFSN    JMP     SNERR
* False: the ELSE of this IF (IFs between have their own), else the
* line's end.
IFELSE  CLRB
IFE1    LDA     ,U+
        BEQ     IFE9
        CMPA    #'"'
        BEQ     IFESTR
        CMPA    #TK_FUNC
        BEQ     IFEFN
        CMPA    #TK_REM
        BEQ     IFEREM
        CMPA    #TK_QUOT
        BEQ     IFEREM
        CMPA    #TK_IF
        BNE     IFE2
        INCB
        BRA     IFE1
IFE2    CMPA    #TK_ELSE
        BNE     IFE1
        DECB
        BPL     IFE1
        BRA     IFTHEN
IFESTR  LDA     ,U+
        BEQ     IFE9
        CMPA    #'"'
        BNE     IFESTR
        BRA     IFE1
IFEFN   LEAU    1,U
        BRA     IFE1
IFEREM  LDA     ,U+
        BNE     IFEREM
IFE9    LEAU    -1,U
        RTS
TK_IF   EQU     $89

* Z set when the value is 0.
TSTVAL  LDA     VALTYP
        CMPA    #T_INT
        BNE     TSTV1
        LDD     FACI
        RTS
TSTV1   JSR     CHKNUM
        JSR     FSGN
        TSTB
        RTS

* FOR v = a TO b [STEP c]: the frame replaces any of the same variable.
FOR     LEAS    2,S
        LDA     #1
        STA     NOARY
        JSR     PTRGET
        CLR     NOARY
        CMPA    #T_STR
        LBEQ    TMERR
        TFR     S,Y
FOR1    CMPY    HIMEM
        BHS     FOR3
        LDB     ,Y
        CMPB    #FORMK
        BEQ     FOR2
        CMPB    #GOSMK
        BNE     FOR3
        LEAY    GOSSZ,Y
        BRA     FOR1
FOR2    CMPX    1,Y
        BEQ     FOR2A
        LEAY    FORSZ,Y
        BRA     FOR1
FOR2A   LEAS    FORSZ,Y
FOR3    LEAY    -STKGAP,S
        CMPY    STRTOP
        LBLS    GOSOM
        LEAS    -FORSZ,S
        STX     1,S
        STA     3,S
        LDB     #TK_EQ
        JSR     SYNCHR
        JSR     EVAL
        LDX     1,S
        LDA     3,S
        JSR     ASSIGN
        LDB     #TK_TO
        JSR     SYNCHR
        JSR     EVAL
        LEAX    12,S
        LDA     3,S
        JSR     FORVAL
        JSR     CHRGOT
        CMPA    #TK_STEP
        BNE     FOR4
        LEAU    1,U
        JSR     EVAL
        BRA     FOR5
FOR4    LDD     #1
        JSR     SETINT
FOR5    LEAX    4,S
        LDA     3,S
        JSR     FORVAL
        LDA     #FORMK
        STA     ,S
        LDD     CURLIN
        STD     20,S
        STU     22,S
        LDD     CURPTR
        STD     24,S
        JMP     NEWSTT
* The value in type A at X, packed.
FORVAL  PSHS    X
        CMPA    #T_INT
        BNE     FORV1
        JSR     FRCINT
        PULS    X
        STD     ,X
        RTS
FORV1   JSR     FRCFP
        PULS    X
        LDA     VALTYP
        CMPA    #T_DBL
        LBEQ    FSTD
        JMP     FSTF

* NEXT [v [, v ...]]: the step added, the limit compared.
NEXT    LEAS    2,S
NEXT0   LDX     #0
        JSR     CHRGOT
        BEQ     NEXT1
        LDA     #1
        STA     NOARY
        JSR     PTRGET
        CLR     NOARY
NEXT1   TFR     S,Y
NEXT2   CMPY    HIMEM
        BHS     NFERR
        LDA     ,Y
        CMPA    #FORMK
        BNE     NFERR
        CMPX    #0
        BEQ     NEXT3
        CMPX    1,Y
        BEQ     NEXT3
        LEAY    FORSZ,Y
        BRA     NEXT2
NFERR   LDB     #E_NF
        JMP     ERROR
NEXT3   TFR     Y,S
        LDA     3,S
        CMPA    #T_INT
        BNE     NEXTFP
        LDX     1,S
        LDD     ,X
        ADDD    4,S
        LBVS    OVERR
        STD     ,X
        TST     4,S
        BMI     NEXTI1
        CMPD    12,S
        BGT     NEXTDN
        BRA     NEXTGO
NEXTI1  CMPD    12,S
        BLT     NEXTDN
NEXTGO  LDD     20,S
        STD     CURLIN
        LDU     22,S
        LDD     24,S
        STD     CURPTR
        JMP     NEWSTT
NEXTDN  LEAS    FORSZ,S
        JSR     CHRGOT
        CMPA    #','
        BNE     NEXTD1
        LEAU    1,U
        BRA     NEXT0
NEXTD1  JMP     NEWSTT
NEXTFP  STA     FPTYPE
        LDX     1,S
        CMPA    #T_DBL
        BEQ     NEXTF1
        JSR     FLDF
        LEAX    4,S
        JSR     ALDF
        JSR     FADD
        LDX     1,S
        JSR     FSTF
        JSR     FLDF            ; the variable as stored
        LEAX    12,S
        JSR     ALDF
        BRA     NEXTF2
NEXTF1  JSR     FLDD
        LEAX    4,S
        JSR     ALDD
        JSR     FADD
        LDX     1,S
        JSR     FSTD
        JSR     FLDD
        LEAX    12,S
        JSR     ALDD
NEXTF2  JSR     FCMP
        TST     5,S             ; the step's sign
        BMI     NEXTF3
        TSTB
        BGT     NEXTDN
        BRA     NEXTGO
NEXTF3  TSTB
        BLT     NEXTDN
        BRA     NEXTGO

* ON n GOTO/GOSUB l1, l2 ... and ON ERROR GOTO line.
ON      JSR     CHRGOT
        CMPA    #TK_ERROR
        BEQ     ONERR
        JSR     GETBYT
        PSHS    B
        JSR     CHRGOT
        CMPA    #TK_GO
        BNE     ONSN
        JSR     CHRGET
        LEAU    1,U
        CMPA    #TK_TO
        BEQ     ON1
        CMPA    #TK_SUB
        BNE     ONSN
ON1     STA     TEMP3
ON2     DEC     ,S
        BEQ     ON3
        BMI     ON4
        JSR     CHRGOT
        JSR     LINGET
        JSR     CHRGOT
        CMPA    #','
        BNE     ON4
        LEAU    1,U
        BRA     ON2
ON3     JSR     CHRGOT
        JSR     LINGET
        STD     TEMP1
        LEAS    1,S
        JSR     DATA            ; past the rest of the list
        LDD     TEMP1
        LDA     TEMP3
        CMPA    #TK_SUB
        BEQ     ON5
        LDD     TEMP1
        JMP     GOTOD
ON5     LDD     TEMP1
        JMP     GOSUBD
ON4     LEAS    1,S             ; none: the next statement
        JMP     DATA
ONSN    JMP     SNERR
ONERR   JSR     CHRGET
        CMPA    #TK_GO
        BNE     ONSN
        JSR     CHRGET
        CMPA    #TK_TO
        BNE     ONSN
        JSR     CHRGET
        JSR     LINGET
        STD     ONELIN
        BNE     ONERR9
        TST     ERRFLG          ; ON ERROR GOTO 0 in a handler: the error now
        BEQ     ONERR9
        LDB     ERRNUM
        CLR     ERRFLG
        JMP     ERRMSG
ONERR9  RTS

* RESUME [0 | NEXT | line]
RESUME  TST     ERRFLG
        BNE     RES1
        LDB     #E_RE
        JMP     ERROR
RES1    CLR     ERRFLG
        JSR     CHRGOT
        BEQ     RES2
        CMPA    #TK_NEXT
        BEQ     RES3
        JSR     LINGET
        BEQ     RES2
        LEAS    2,S
        JSR     GOTOD
        JMP     NEWSTT
RES2    LEAS    2,S
        BSR     RESPOS
        JMP     EXECST
RES3    LEAS    2,S
        BSR     RESPOS
        JSR     DATA            ; past the statement that failed
        JMP     NEWSTT
RESPOS  LDU     ERRTXT
        LDD     ERRLIN
        STD     CURLIN
        LDD     ERRPTR
        STD     CURPTR
        RTS
ERRST   JSR     GETBYT
        TSTB
        LBEQ    FCERR
        JMP     ERROR

* REM, ', ELSE: the rest of the line. DATA: the rest of the statement.
REM     LDA     ,U+
        BNE     REM
        LEAU    -1,U
        RTS
DATA    LDA     ,U
        BEQ     DATA9
        CMPA    #':'
        BEQ     DATA9
        LEAU    1,U
        CMPA    #'"'
        BNE     DATA
DATA1   LDA     ,U
        BEQ     DATA9
        LEAU    1,U
        CMPA    #'"'
        BNE     DATA1
        BRA     DATA
DATA9   RTS

TRON    LDA     #1
        STA     TRCFLG
        RTS
TROFF   CLR     TRCFLG
        RTS

* DEFINT/DEFSNG/DEFDBL/DEFSTR letter[-letter], ...
DEFINT  LDA     #T_INT
        BRA     DEFTYP
DEFSNG  LDA     #T_SNG
        BRA     DEFTYP
DEFDBL  LDA     #T_DBL
        BRA     DEFTYP
DEFSTR  LDA     #T_STR
DEFTYP  STA     TEMP3
DEFT1   JSR     CHRGOT
        BSR     DEFLET
        STB     TEMP2
        STB     TEMP2+1
        JSR     CHRGET
        CMPA    #TK_MINUS
        BNE     DEFT2
        JSR     CHRGET
        BSR     DEFLET
        STB     TEMP2+1
        JSR     CHRGET
DEFT2   LDX     #DEFTBL
        LDB     TEMP2
        LDA     TEMP3
DEFT3   CMPB    TEMP2+1
        BHI     DEFT4
        STA     B,X
        INCB
        BRA     DEFT3
DEFT4   JSR     CHRGOT
        CMPA    #','
        BNE     DEFT9
        LEAU    1,U
        BRA     DEFT1
DEFT9   RTS
DEFLET  SUBA    #'A'
        BLO     DEFSN
        CMPA    #25
        BHI     DEFSN
        TFR     A,B
        RTS
DEFSN   JMP     SNERR

* ---- Assignment ------------------------------------------------------------
* LET v = expression (LET may be left out). MENU alone leaves for the
* monitor's prompt.
LETST   CMPA    #'R'
        BNE     LETST1
        LDD     ,U
        CMPD    #'R'*256+'E'
        BNE     LET
        LDD     2,U
        CMPD    #'N'*256+'U'
        BNE     LET
        LDA     4,U
        CMPA    #'M'
        BNE     LET
        LDA     5,U             ; RENUM, then its numbers or nothing
        JSR     ISALNUM
        BCS     LET
        CMPA    #'$'
        BEQ     LET
        CMPA    #'%'
        BEQ     LET
        CMPA    #'#'
        BEQ     LET
        CMPA    #'('
        BEQ     LET
        CMPA    #TK_EQ
        BEQ     LET
        JMP     RENUM
LETST1  CMPA    #'M'
        LBNE    DIRCHK
        LDD     ,U
        CMPD    #'M'*256+'E'
        BNE     LET
        LDD     2,U
        CMPD    #'N'*256+'U'
        BNE     LET
        PSHS    U
        LEAU    4,U
        JSR     CHRGOT
        PULS    U
        BNE     LET
        JMP     MMENU
LET     JSR     PTRGET
        PSHS    X,A
        LDB     #TK_EQ
        JSR     SYNCHR
        JSR     EVAL
        PULS    X,A
* The current value into the variable at X of type A.
ASSIGN  CMPA    #T_STR
        BEQ     ASSTR
        PSHS    X,A
        LDB     VALTYP
        CMPB    #T_STR
        LBEQ    TMERR
        CMPA    #T_INT
        BNE     ASFP
        JSR     FRCINT
        LDX     1,S
        STD     ,X
        LEAS    3,S
        RTS
ASFP    JSR     FRCFP
        PULS    X,A
        CMPA    #T_DBL
        LBEQ    FSTD
        JMP     FSTF
ASSTR   LDB     VALTYP
        CMPB    #T_STR
        LBNE    TMERR
        JMP     STRASG

* DIM a(n[,m...]) [, ...]
DIM     LDA     #1
        STA     DIMFLG
        JSR     PTRGET
        JSR     CHRGOT
        CMPA    #','
        BNE     DIM9
        LEAU    1,U
        BRA     DIM
DIM9    CLR     DIMFLG
        RTS

* POKE address, byte
POKE    JSR     GETADR
        PSHS    D
        JSR     CHKCOM
        JSR     GETBYT
        PULS    X
        STB     ,X
        RTS

* EXEC address: machine code, which may read further arguments through
* $3FFD and $3FEB; U goes on where it left the statement.
EXEC    JSR     GETADR
        TFR     D,X
EXEC1A  STU     ARGPTR
        JSR     X_CALL
        LDA     #$61
        TFR     A,DP
        LDU     ARGPTR
        RTS
* $3FFD: Z clear and carry set when a comma follows.
ARGMORE PSHS    D,X,Y,U,DP
        LDA     #$61
        TFR     A,DP
        LDU     ARGPTR
        JSR     CHRGOT
        CMPA    #','
        PULS    D,X,Y,U,DP
        BEQ     ARGM1
        ORCC    #$04
        ANDCC   #$FE
        RTS
ARGM1   ANDCC   #$FB
        ORCC    #$01
        RTS
* $3FEB: ",expression" into D.
ARGGET  PSHS    X,Y,U,DP
        LDA     #$61
        TFR     A,DP
        LDU     ARGPTR
        JSR     CHKCOM
        JSR     GETADR
        STU     ARGPTR
        PULS    X,Y,U,DP,PC

* DEF FNname[(params)] = expression, DEF USR[n] = address.
DEF     JSR     CHRGOT
        CMPA    #TK_USR
        BEQ     DEFUSR
        CMPA    #TK_FN
        LBNE    DEFSN
        LDD     CURLIN
        CMPD    #$FFFF
        BEQ     DEFID
        JSR     CHRGET
        LDA     #2
        STA     NOARY
        JSR     PTRGET
        CLR     NOARY
        JSR     CHRGOT
        STU     ,X              ; where its parameters or = stand
        JMP     DATA
DEFID   LDB     #E_ID
        JMP     ERROR
DEFUSR  JSR     CHRGET
        CLRB
        CMPA    #'0'
        BLO     DEFU1
        CMPA    #'9'
        BHI     DEFU1
        SUBA    #'0'
        TFR     A,B
        LEAU    1,U
DEFU1   LSLB
        PSHS    B
        LDB     #TK_EQ
        JSR     SYNCHR
        JSR     GETADR
        TFR     D,X
        PULS    B
        LDY     #USRTAB
        LEAY    B,Y
        STX     ,Y
        RTS

* FNname[(args)]: each parameter takes its argument for the time of the
* expression, its own value kept on the stack.
FNCALL  LDA     #2
        STA     NOARY
        JSR     PTRGETR
        CLR     NOARY
        CMPX    #ZEROS
        BEQ     UFERR
        PSHS    A               ; the function's type
        LDY     ,X
        LDA     ,Y
        CMPA    #'('
        BNE     FNC1
        LDB     #'('
        JSR     SYNCHR
        LEAY    1,Y
        BSR     FNPAR
        BRA     FNC2
FNC1    BSR     FNBODY
FNC2    PULS    A
        CMPA    #T_STR
        BEQ     FNC3
        PSHS    A
        JSR     CHKNUM
        PULS    A
        CMPA    #T_INT
        LBEQ    FRCINT
        JMP     FRCFP
FNC3    JMP     CHKSTR
UFERR   LDB     #E_UF
        JMP     ERROR
* Y at a parameter's name in the definition, U at its argument.
FNPAR   PSHS    Y
        JSR     EVAL
        PULS    Y
        EXG     U,Y
        LDA     #1
        STA     NOARY
        JSR     PTRGET
        CLR     NOARY
        EXG     U,Y
        LEAS    -8,S            ; its value aside
        LDB     #8
FNP1    DECB
        LDA     B,X
        STA     B,S
        TSTB
        BNE     FNP1
        LDA     VARNAM+2
        PSHS    X,Y,A
        JSR     ASSIGN
        LDY     3,S
        LDA     ,Y
        CMPA    #','
        BNE     FNP2
        LEAY    1,Y
        STY     3,S
        JSR     CHKCOM
        BSR     FNPAR
        BRA     FNP3
FNP2    CMPA    #')'
        BNE     FNPSN
        LEAY    1,Y
        JSR     CHKRPAR
        BSR     FNBODY
FNP3    PULS    X,Y,A           ; the parameter's own value back
        LEAY    ,S
FNP4    LDB     ,Y+
        STB     ,X+
        DECA
        BNE     FNP4
        LEAS    8,S
        RTS
FNPSN   JMP     SNERR
* The expression after the = at Y.
FNBODY  PSHS    U
        TFR     Y,U
        LDB     #TK_EQ
        JSR     SYNCHR
        JSR     EVAL
        PULS    U,PC

* ---- Output ----------------------------------------------------------------
* PRINT items separated by ; (nothing) or , (the next 14-column zone);
* a new line unless the last item is followed by ; or ,.
PRINT   JSR     CHRGOT
        BEQ     PRCR
PR1     CMPA    #TK_USING
        LBEQ    PRUSING
        CMPA    #';'
        BEQ     PRSEMI
        CMPA    #','
        BEQ     PRCOMA
        CMPA    #TK_TAB
        BEQ     PRTAB
        CMPA    #TK_SPC
        BEQ     PRSPC
        JSR     EVAL
        LDA     VALTYP
        CMPA    #T_STR
        BEQ     PRSTR
        JSR     NUMSTR
        JSR     OUTSTR
        JSR     OUTSPC
        BRA     PRNEXT
PRSTR   JSR     PRTSTR
PRNEXT  JSR     CHRGOT
        BNE     PR1
PRCR    JMP     OUTCR
PRSEMI  JSR     CHRGET
        BNE     PR1
        RTS
PRCOMA  LDA     CURX
        CMPA    #28
        BLO     PRCOM1
        JSR     OUTCR
        BRA     PRSEMI
PRCOM1  JSR     OUTSPC
        LDA     CURX
        BEQ     PRSEMI
PRCOM2  CMPA    #14
        BLO     PRCOM1
        SUBA    #14
        BNE     PRCOM2
        BRA     PRSEMI
PRTAB   LEAU    1,U
        JSR     GETBYT
        JSR     CHKRPAR
PRTAB1  CMPB    CURX
        BLS     PRNEXT
        JSR     OUTSPC
        BRA     PRTAB1
PRSPC   LEAU    1,U
        JSR     GETBYT
        JSR     CHKRPAR
        TSTB
        BEQ     PRNEXT
PRSPC1  JSR     OUTSPC
        DECB
        BNE     PRSPC1
        BRA     PRNEXT
* The current string value printed, its temporary released.
PRTSTR  LDX     FACI
        LDB     ,X
        LDY     1,X
        JSR     FRETMP
        TSTB
        BEQ     PRTS9
PRTS1   LDA     ,Y+
        JSR     OUTCH
        DECB
        BNE     PRTS1
PRTS9   RTS

* PRINT USING format$; values: each value in the format's next field,
* the text between fields printed as it is, the format begun again when
* it runs out. Number fields: # places, . and its places, commas, a + or
* - sign first or last, ** and $$ fills, ^^^^ for E notation (the
* package's FUSING writes the number); string fields: ! (the first
* character), & (the whole string) and \  \ (as many characters as the
* field is wide); _ prints the next character.
USDSC   EQU     INPVAR          ; the format's descriptor
USPOS   EQU     CURCH           ; where in it the next field is looked for
PRUSING LEAU    1,U
        JSR     EVAL
        JSR     CHKSTR
        LDX     FACI
        STX     USDSC
        CLR     USPOS
        LDB     #';'
        JSR     SYNCHR
PRUS1   JSR     EVAL
        CLRB                    ; no field found yet in this pass
        BSR     USFLD
        JSR     CHRGOT
        BEQ     PRUS3
        CMPA    #','
        BEQ     PRUS2
        CMPA    #';'
        LBNE    SNERR
PRUS2   JSR     CHRGET
        BNE     PRUS1
        RTS                     ; a final ; or ,: no new line
PRUS3   LDB     #1              ; the text up to the next field
        STB     USLIT
        BSR     USFLD
        CLR     USLIT
        JMP     OUTCR
* Prints the format from USPOS up to a field, then (unless USLIT) the
* current value in it; a format that holds no field is error 5. TEMP3
* says the format's end was passed once.
USFLD   CLR     TEMP3           ; 1: the whole format is being looked at
        TST     USPOS
        BNE     USF0
        INC     TEMP3
USF0    LBSR    USC0
        TSTA
        BNE     USF1
        TST     USLIT
        BNE     USF9
        TST     TEMP3
        LBNE    FCERR
        INC     TEMP3
        CLR     USPOS
        BRA     USF0
USF1    CMPA    #'!'
        LBEQ    USSTR
        CMPA    #$5C
        LBEQ    USBSL
        CMPA    #'&'
        LBEQ    USSTR
        CMPA    #'#'
        LBEQ    USNUM
        CMPA    #'+'
        LBEQ    USNUM
        PSHS    A
        LDB     #1
        BSR     USCH
        TFR     A,B
        PULS    A
        CMPA    #'.'
        BNE     USF2
        CMPB    #'#'
        LBEQ    USNUM
USF2    CMPA    #'*'
        BEQ     USF3
        CMPA    #'$'
        BNE     USF4
USF3    PSHS    A
        CMPB    ,S+
        LBEQ    USNUM
USF4    CMPA    #'_'
        BNE     USF5
        INC     USPOS
        TFR     B,A
USF5    JSR     OUTCH
        LBSR    USNEXT
        BRA     USF0
USF9    RTS
* \  \: the string's first 2 + (the spaces between) characters, padded
* with spaces; a \ without its closing one is printed as it is.
USBSL   LDB     #1
USB1    PSHS    B
        BSR     USCH
        PULS    B
        CMPA    #' '
        BNE     USB2
        INCB
        BRA     USB1
USB2    CMPA    #$5C
        BEQ     USB2A
        LDA     #$5C
        LBRA    USF5
USB2A   TST     USLIT
        LBNE    USF9
        INCB                    ; the field's width
        PSHS    B
        ADDB    USPOS
        STB     USPOS
        JSR     CHKSTR
        LDX     FACI
        LDY     1,X
        LDB     ,X
        PULS    A
USB3    TSTA
        BEQ     USB9
        PSHS    D
        LDA     #' '
        TSTB
        BEQ     USB4
        LDA     ,Y+
USB4    JSR     OUTCH
        PULS    D
        TSTB
        BEQ     USB5
        DECB
USB5    DECA
        BRA     USB3
USB9    JMP     FRETMP
* A := the format's character at USPOS + B, 0 past its end. X, Y kept.
USC0    CLRB
USCH    PSHS    X
        LDX     USDSC
        ADDB    USPOS
        BCS     USCH0
        CMPB    ,X
        BHS     USCH0
        LDX     1,X
        ABX
        LDA     ,X
        PULS    X,PC
USCH0   CLRA
        PULS    X,PC
USSTR   TST     USLIT
        BNE     USF9
        LBSR    USNEXT
        PSHS    A
        JSR     CHKSTR
        LDX     FACI
        PULS    A
        CMPA    #'&'
        LBEQ    PRTSTR
        LDA     #' '
        TST     ,X
        BEQ     USS1
        LDA     [1,X]
USS1    JSR     OUTCH
        JMP     FRETMP
* A number field: its record in TEMP1 (places, decimals, flags).
USNUM   TST     USLIT
        LBNE    USF9
        JSR     CHKNUM
        CLR     TEMP1
        CLR     TEMP1+1
        CLR     TEMP2
        BSR     USC0
        CMPA    #'+'
        BNE     USN1
        LDA     #FUPLUS
        LBSR    USFLG
USN1    BSR     USC0
        CMPA    #'*'
        BNE     USN2
        LDB     #1
        BSR     USCH
        CMPA    #'*'
        BNE     USN3
        LDA     #FUSTAR
        LBSR    USFLG2
        BSR     USC0
        CMPA    #'$'
        BNE     USN3
        INC     TEMP1
        LDA     #FUDOLLAR
        LBSR    USFLG
        BRA     USN3
USN2    CMPA    #'$'
        BNE     USN3
        LDB     #1
        BSR     USCH
        CMPA    #'$'
        BNE     USN3
        LDA     #FUDOLLAR
        BSR     USFLG2
USN3    LBSR    USC0
        CMPA    #','
        BNE     USN4
        LDA     #FUCOMMA
        BSR     USFLG
        INC     TEMP1
        BRA     USN3
USN4    CMPA    #'#'
        BNE     USN5
        INC     TEMP1
        BSR     USNEXT
        BRA     USN3
USN5    CMPA    #'.'
        BNE     USN7
        LDA     #FUPOINT
        BSR     USFLG
USN6    LBSR    USC0
        CMPA    #'#'
        BNE     USN7
        INC     TEMP1+1
        BSR     USNEXT
        BRA     USN6
USN7    LBSR    USC0
        CMPA    #'^'
        BNE     USN8
        LDB     #3
        LBSR    USCH
        CMPA    #'^'
        BNE     USN8
        LDA     #FUEXP
        BSR     USFLG
        BSR     USNEXT
        BSR     USNEXT
        BSR     USNEXT
USN8    LBSR    USC0
        LDB     #FUTPLUS
        CMPA    #'+'
        BEQ     USN9
        LDB     #FUTMINUS
        CMPA    #'-'
        BNE     USN10
USN9    LDA     TEMP2
        BITA    #FUPLUS
        BNE     USN10
        TFR     B,A
        BSR     USFLG
USN10   LDA     VALTYP
        CMPA    #T_INT
        BNE     USN11
        LDA     #T_SNG
        JSR     FRCFP
USN11   LDA     VALTYP
        STA     FPTYPE
        LDX     #FBUF
        LDY     #TEMP1
        JSR     FUSING
        JMP     OUTSTR
* The flag A and one character of the format taken (A kept); USFLG2: two
* characters and two places.
USFLG2  INC     TEMP1
        INC     TEMP1
        BSR     USNEXT
USFLG   ORA     TEMP2
        STA     TEMP2
USNEXT  INC     USPOS
        RTS

CLS     LDA     #$0C
        JMP     OUTCH
BEEP    LDA     #$07
        JMP     OUTCH

* ---- Input -------------------------------------------------------------
* INPUT ["prompt";] v, ...: a line typed, its items for the variables
* in turn; a number that does not read or items missing ask again.
INPUT   CLR     INPFLG
        LDD     CURLIN
        CMPD    #$FFFF
        LBEQ    DEFID
        JSR     CHRGOT
        CMPA    #'"'
        BNE     INP1
        JSR     STRLIT
        JSR     PRTSTR
        JSR     CHRGOT
        CMPA    #','
        BEQ     INP0
        LDB     #';'
        JSR     SYNCHR
        BRA     INP2
INP0    LEAU    1,U
        BRA     INP3
INP1
INP2    LDX     #MQUEST
        JSR     OUTSTR
INP3    STU     INPVAR
        JSR     GETLIN
        JSR     OUTCR
        LDX     #LINBUF
        STX     INPPTR
        LDU     INPVAR
INP4    JSR     PTRGET
        PSHS    X,A
        LDX     INPPTR
        JSR     ITEM
        BCS     INPREDO
        STX     INPPTR
        PULS    X,A
        JSR     ASSIGN
        JSR     CHRGOT
        CMPA    #','
        BNE     INP5
        LEAU    1,U
        LDX     INPPTR
        LDA     ,X
        CMPA    #','
        BNE     INPREDO1
        LEAX    1,X
        STX     INPPTR
        BRA     INP4
INP5    LDX     INPPTR          ; nothing may be left over
        LDA     ,X
        BNE     INPREDO1
        RTS
INPREDO LEAS    3,S
INPREDO1 LDX    #MREDO
        JSR     OUTSTR
        LDU     STMTPT          ; the whole statement again
        LEAS    2,S
        JMP     EXECST
MQUEST  FCC     "? "
        FCB     0
MREDO   FCC     "?Redo from start"
        FCB     K_ENTER,K_LF,0

* One item at X for a variable of type A: its value current, X at what
* ends it (a comma, and for DATA a colon, or the 0). Carry set when a
* number does not read.
ITEM    PSHS    A
ITEM0   LDB     ,X
        CMPB    #' '
        BNE     ITEM1
        LEAX    1,X
        BRA     ITEM0
ITEM1   CMPA    #T_STR
        BEQ     ITSTR
        LEAS    1,S
        PSHS    U
        JSR     FVAL
        PULS    U
        STB     VALTYP
        CMPB    #T_INT
        BNE     ITEM2
        STY     FACI
        BRA     ITEM3
ITEM2   STB     FPTYPE
ITEM3   LDA     ,X
        BEQ     ITOK
        CMPA    #','
        BEQ     ITOK
        CMPA    #' '
        BNE     ITEM4
        LEAX    1,X
        BRA     ITEM3
ITEM4   TST     INPFLG
        BEQ     ITBAD
        CMPA    #':'
        BEQ     ITOK
ITBAD   ORCC    #$01
        RTS
ITOK    ANDCC   #$FE
        RTS
ITSTR   LEAS    1,S
        CLRB
        LDA     ,X
        CMPA    #'"'
        BNE     ITS2
        LEAX    1,X
        PSHS    X
ITS1    LDA     ,X
        BEQ     ITS4
        LEAX    1,X
        CMPA    #'"'
        BEQ     ITS4
        INCB
        BRA     ITS1
ITS4    STX     TEMP2
        PULS    X
        PSHS    U
        JSR     MKTEMP
        PULS    U
        LDX     TEMP2
        BRA     ITEM3
ITS2    PSHS    X
ITS3    LDA     ,X
        BEQ     ITS4
        CMPA    #','
        BEQ     ITS4
        TST     INPFLG
        BEQ     ITS5
        CMPA    #':'
        BEQ     ITS4
ITS5    LEAX    1,X
        INCB
        BRA     ITS3

* READ v, ...: the DATA items in the program's order.
READ    LDA     #1
        STA     INPFLG
READ1   JSR     PTRGET
        PSHS    X,A
        LDX     DATPTR
        BNE     READ2
        LDX     TXTTAB
        LEAX    -1,X
        BRA     READ3
READ2   LDA     ,X
        CMPA    #','
        BNE     READ3
        LEAX    1,X
        BRA     READ4
READ3   BSR     DATFND
READ4   LDA     ,S
        JSR     ITEM
        BCS     READSN
        STX     DATPTR
        PULS    X,A
        JSR     ASSIGN
        JSR     CHRGOT
        CMPA    #','
        BNE     READ9
        LEAU    1,U
        BRA     READ1
READ9   RTS
READSN  LDD     DATLIN          ; the error is the DATA line's
        STD     CURLIN
        JMP     SNERR
* X past the next DATA token from X, DATLIN its line; error 4 at the end.
DATFND  LDA     ,X+
        BEQ     DATF3
        CMPA    #'"'
        BEQ     DATF1
        CMPA    #TK_FUNC
        BEQ     DATF2
        CMPA    #TK_REM
        BEQ     DATF4
        CMPA    #TK_QUOT
        BEQ     DATF4
        CMPA    #TK_DATA
        BNE     DATFND
        RTS
DATF1   LDA     ,X+
        BEQ     DATF3
        CMPA    #'"'
        BNE     DATF1
        BRA     DATFND
DATF2   LEAX    1,X
        BRA     DATFND
DATF4   LDA     ,X+
        BNE     DATF4
DATF3   LDD     ,X
        BEQ     DATOD
        LDD     2,X
        STD     DATLIN
        LEAX    4,X
        BRA     DATFND
DATOD   LDB     #E_OD
        JMP     ERROR
DATLIN  EQU     TEMP4

* RESTORE [line]
RESTORE JSR     CHRGOT
        BEQ     REST1
        JSR     LINGET
        JSR     FNDLIN
        LBCC    ULERR
        LEAX    -1,X
        STX     DATPTR
        RTS
REST1   LDD     #0
        STD     DATPTR
        RTS

* LINE INPUT ["prompt";] v$: the whole line typed.
LINEST  JSR     CHRGOT
        CMPA    #TK_FUNC
        LBNE    GLINE
        LDA     1,U
        CMPA    #FN_INPUT
        LBNE    GLINE
        LEAU    2,U
        JSR     CHRGOT
        CMPA    #'"'
        BNE     LIN1
        JSR     STRLIT
        JSR     PRTSTR
        LDB     #';'
        JSR     SYNCHR
LIN1    JSR     PTRGET
        CMPA    #T_STR
        LBNE    TMERR
        PSHS    X
        JSR     GETLIN
        JSR     OUTCR
        LDX     #LINBUF
        LDB     LINLEN
        JSR     MKTEMP
        PULS    X
        JMP     STRASG

* ---- Program -----------------------------------------------------------
* LIST [a][-[b]]
LIST    BSR     RANGE
        JSR     FNDLIN
LIST1   LDD     ,X
        BEQ     LIST9
        LDD     2,X
        CMPD    TEMP2
        BHI     LIST9
        PSHS    X
        JSR     LISTLN
        JSR     OUTCR
        PULS    X
        LDX     ,X
        JSR     MGETC
        CMPB    #K_BREAK
        BNE     LIST1
LIST9   RTS
* A range of lines: D the first, TEMP2 the last.
RANGE   LDD     #0
        STD     TEMP1
        LDD     #65535
        STD     TEMP2
        JSR     CHRGOT
        BEQ     RANGE9
        CMPA    #TK_MINUS
        BEQ     RANGE1
        JSR     LINGET
        STD     TEMP1
        STD     TEMP2
        JSR     CHRGOT
        CMPA    #TK_MINUS
        BNE     RANGE9
        LDD     #65535
        STD     TEMP2
RANGE1  JSR     CHRGET
        BEQ     RANGE9
        JSR     LINGET
        STD     TEMP2
RANGE9  LDD     TEMP1
        RTS

* AUTO [start][,step]: each line's number typed in advance, from start
* (10) by step (10), until an empty line.
AUTO    LDD     #10
        STD     AUTOLN
        STD     AUTOST
        JSR     CHRGOT
        BEQ     AUTO2
        CMPA    #','
        BEQ     AUTO1
        JSR     LINGET
        STD     AUTOLN
        JSR     CHRGOT
        CMPA    #','
        BNE     AUTO2
AUTO1   JSR     CHRGET
        JSR     LINGET
        STD     AUTOST
        LBEQ    FCERR
AUTO2   LDA     #1
        STA     AUTOON
        RTS

* DELETE a[-b]
DELETE  BSR     RANGE
        JSR     FNDLIN
        STX     TEMP3
DEL1    LDD     ,X
        BEQ     DEL2
        LDD     2,X
        CMPD    TEMP2
        BHI     DEL2
        LDX     ,X
        BRA     DEL1
DEL2    LDY     TEMP3           ; the lines from TEMP3 to X go
DEL3    LDA     ,X+
        STA     ,Y+
        CMPX    VARTAB
        BLO     DEL3
        JSR     LINKER
        JSR     CLEARC
        JMP     READY

* CLEAR [string space][, top of memory]
CLEAR   LEAS    2,S
        JSR     DFFORG          ; (an open disk file's buffer given back)
        JSR     CHRGOT
        BEQ     CLR9
        CMPA    #','
        BEQ     CLR1
        JSR     GETADR
        STD     TEMP3
        BRA     CLR2
CLR1    LDD     STRTOP
        SUBD    STRBOT
        STD     TEMP3
CLR2    LDD     HIMEM
        STD     TEMP4
        JSR     CHRGOT
        CMPA    #','
        BNE     CLR3
        LEAU    1,U
        LDX     TEMP3           ; (the evaluation uses TEMP3)
        PSHS    X
        JSR     GETADR
        PULS    X
        STX     TEMP3
        ADDD    #1
        CMPD    #$6800          ; room for a program and the stack
        LBLO    FCERR
        TST     MODEL
        BEQ     CLR2A
        CMPD    #$A000
        LBHI    FCERR
        BRA     CLR2B
CLR2A   CMPD    #$8000
        LBHI    FCERR
CLR2B   STD     TEMP4
CLR3    LDD     TEMP4
        SUBD    #STKSIZ
        SUBD    TEMP3
        LBLO    OMERR
        CMPD    VARTAB
        LBLS    OMERR
        STD     STRBOT
        STD     STRFLR
        ADDD    TEMP3
        STD     STRTOP
        LDD     TEMP4
        STD     HIMEM
CLR9    JSR     CLEARC
        JMP     NEWSTT
