* Free BASIC, strings: literals, temporaries, assignment, concatenation
* and comparison (called by the evaluator and LET, INPUT, READ), the
* string functions, and the string space with its collection.
* Included by basic.asm.
*
* A descriptor is 3 bytes: the length, the address. A variable owns its
* string: assignment takes a temporary's string over, or copies one that
* another variable owns, so no two descriptors share string-space bytes
* and the collection can move each string once. Temporaries live in
* TMPDSC until their statement ends; a string in the program's text
* (a literal of a stored line) is pointed at, never copied.

* A string literal at U: a temporary pointing into the text.
STRLIT  LEAU    1,U
        TFR     U,X
        CLRB
STRL1   LDA     ,U
        BEQ     STRL2
        LEAU    1,U
        CMPA    #'"'
        BEQ     STRL2
        INCB
        BRA     STRL1
STRL2   JMP     MKTEMP

* A temporary descriptor for B bytes at X: the current value.
MKTEMP  LDY     TMPPTR
        CMPY    #TMPEND
        BHS     MKTST
        STB     ,Y
        STX     1,Y
        STY     FACI
        LEAY    3,Y
        STY     TMPPTR
        LDA     #T_STR
        STA     VALTYP
        RTS
MKTST   LDB     #E_ST
        JMP     ERROR

* Releases the current string value's temporary when it is the last one.
FRETMP  LDX     FACI
* The same for the descriptor X.
FRETMX  PSHS    X
        LEAX    3,X
        CMPX    TMPPTR
        PULS    X
        BNE     FRET9
        STX     TMPPTR
FRET9   RTS

* X := B bytes of string space, collecting once when there is no room.
GETSPA  PSHS    B
        LDD     FRETOP
        SUBB    ,S
        SBCA    #0
        CMPD    STRFLR
        BHS     GETS1
        JSR     GARBAG
        LDD     FRETOP
        SUBB    ,S
        SBCA    #0
        CMPD    STRFLR
        BLO     GETSOS
GETS1   STD     FRETOP
        TFR     D,X
        PULS    B,PC
GETSOS  LDB     #E_OS
        JMP     ERROR

* Collection: the live strings (simple variables, array elements,
* temporaries) moved to the top of the string space, highest first, so
* each move goes upwards over bytes already free.
GARBAG  PSHS    D,X,Y,U
        LDD     STRTOP
        STD     GCTOP
        STD     GCBND
GC1     LDD     STRBOT
        STD     GCBEST
        LDD     #0
        STD     GCDSC
        LDX     VARTAB
GC2     CMPX    ARYTAB
        BHS     GC4
        LDA     2,X
        CMPA    #T_STR
        BNE     GC3
        LEAY    3,X
        BSR     GCTEST
GC3     LDB     2,X
        ADDB    #3
        ABX
        BRA     GC2
GC4     CMPX    STREND
        BHS     GC8
        LDD     3,X
        LEAU    D,X             ; the next array
        LDA     2,X
        CMPA    #T_STR
        BNE     GC7
        LDA     5,X
        LSLA
        ADDA    #6
        LEAY    A,X
GC6     PSHS    U
        CMPY    ,S++
        BHS     GC7
        BSR     GCTEST
        LEAY    3,Y
        BRA     GC6
GC7     TFR     U,X
        BRA     GC4
GC8     LDY     #TMPDSC
GC9     CMPY    TMPPTR
        BHS     GC10
        BSR     GCTEST
        LEAY    3,Y
        BRA     GC9
GC10    LDX     GCDSC
        BEQ     GCEND
        LDU     1,X             ; from
        STU     GCBND
        LDB     ,X
        CLRA
        LEAU    D,U
        STD     TEMP6
        LDD     GCTOP           ; to
        SUBD    TEMP6
        STD     GCTOP
        STD     1,X
        LDY     GCTOP
        LDB     ,X              ; (a length, 0-255: never a signed B,Y)
        CLRA
        LEAY    D,Y
        LDA     ,X
GC11    LDB     ,-U
        STB     ,-Y
        DECA
        BNE     GC11
        LBRA    GC1
GCEND   LDD     GCTOP
        STD     FRETOP
        PULS    D,X,Y,U,PC
* Y a descriptor: kept as the best when its string is the highest below
* the boundary.
GCTEST  TST     ,Y
        BEQ     GCT9
        LDD     1,Y
        CMPD    GCBND
        BHS     GCT9
        CMPD    GCBEST
        BLO     GCT9
        STD     GCBEST
        STY     GCDSC
GCT9    RTS

* The current string value into the descriptor X (a variable's).
STRASG  LDY     FACI
        PSHS    X
        CMPY    ,S++
        BEQ     STRA9           ; A$=A$
        CMPY    #TMPDSC
        BLO     STRA2
        CMPY    #TMPEND
        BHS     STRA2
        LDD     1,Y             ; a temporary in the string space: taken over
        CMPD    STRBOT
        BLO     STRA2
        BSR     STRDSC
        CLR     ,Y              ; the temporary gives it up
        TFR     Y,X
        JMP     FRETMX
STRA2   LDD     1,Y             ; in the program's text: pointed at
        CMPD    TXTTAB
        BLO     STRA3
        CMPD    VARTAB
        BHS     STRA3
        BSR     STRDSC
        TFR     Y,X
        JMP     FRETMX
STRA3   LDB     ,Y              ; else copied
        BEQ     STRDSC
        PSHS    U
        PSHS    X,Y             ; 0,S the variable's, 2,S the source
        JSR     GETSPA
        LDY     2,S
        LDB     ,Y
        LDU     1,Y
        PSHS    X
STRA4   LDA     ,U+
        STA     ,X+
        DECB
        BNE     STRA4
        PULS    D
        PULS    X
        STD     1,X
        PULS    Y
        LDB     ,Y
        STB     ,X
        TFR     Y,X
        JSR     FRETMX
        PULS    U,PC
* Descriptor Y copied into X.
STRDSC  LDA     ,Y
        STA     ,X
        LDD     1,Y
        STD     1,X
STRA9   RTS

* Concatenation: TEMP1 the left descriptor, FACI the right.
STRCAT  LDX     TEMP1
        LDB     ,X
        LDX     FACI
        ADDB    ,X
        BCC     STRC1
        LDB     #E_LS
        JMP     ERROR
STRC1   STB     TEMP2
        PSHS    U
        JSR     GETSPA          ; (the collection moves both)
        STX     TEMP3
        LDY     TEMP1
        BSR     STRCPY
        LDY     FACI
        BSR     STRCPY
        LDX     FACI
        JSR     FRETMX
        LDX     TEMP1
        JSR     FRETMX
        PULS    U
        LDX     TEMP3
        LDB     TEMP2
        JMP     MKTEMP
* The string of descriptor Y copied to X; X past it.
STRCPY  LDB     ,Y
        BEQ     STRCP9
        LDU     1,Y
STRCP1  LDA     ,U+
        STA     ,X+
        DECB
        BNE     STRCP1
STRCP9  RTS

* Comparison of the strings of TEMP1 and FACI: B = -1, 0, 1.
STRCMP  PSHS    U
        LDX     TEMP1
        LDY     FACI
        LDA     ,X
        LDB     ,Y
        STD     TEMP2           ; both lengths
        LDX     1,X
        LDU     1,Y
STRM1   TST     TEMP2
        BEQ     STRM3
        TST     TEMP2+1
        BEQ     STRMGT
        LDA     ,X+
        CMPA    ,U+
        BLO     STRMLT
        BHI     STRMGT
        DEC     TEMP2
        DEC     TEMP2+1
        BRA     STRM1
STRM3   TST     TEMP2+1
        BNE     STRMLT
        CLRB
        BRA     STRM9
STRMLT  LDB     #$FF
        BRA     STRM9
STRMGT  LDB     #1
STRM9   PSHS    B
        LDX     FACI
        JSR     FRETMX
        LDX     TEMP1
        JSR     FRETMX
        PULS    B
        PULS    U,PC

* ---- String functions ------------------------------------------------
* (string: X its descriptor, B its length.
STRARG  LDB     #'('
        JSR     SYNCHR
STRAR1  JSR     EVAL
        JSR     CHKSTR
        LDX     FACI
        LDB     ,X
        RTS
* "(string)": X its descriptor, B its length.
STRAR2  BSR     STRARG
        PSHS    X,B
        JSR     CHKRPAR
        PULS    X,B,PC
* The result: B bytes at X made from the argument of descriptor TEMP4.
STRRES  PSHS    X,B
        LDX     TEMP4
        JSR     FRETMX
        PULS    X,B
        JMP     MKTEMP
* B bytes of string space, the argument's descriptor kept in TEMP4.
STRNEW  PSHS    U
        JSR     GETSPA
        PULS    U,PC

FNLEN   BSR     STRAR2
        PSHS    B
        JSR     FRETMP
        PULS    B
        CLRA
        JMP     SETINT
FNASC   BSR     STRAR2
        TSTB
        BEQ     FNASFC
        LDX     1,X
        LDB     ,X
        PSHS    B
        JSR     FRETMP
        PULS    B
        CLRA
        JMP     SETINT
FNASFC  JMP     FCERR
FNCHRS  JSR     PAREXP
        JSR     FRCBYT
        PSHS    B
        LDB     #1
        BSR     STRNEW
        PULS    B
        STB     ,X
        LDB     #1
        JMP     MKTEMP
FNSPACE JSR     PAREXP
        JSR     FRCBYT
        LDA     #' '
        BRA     FNSTR1
* STRING$(n, code or string)
FNSTRNG LDB     #'('
        JSR     SYNCHR
        JSR     GETBYT
        PSHS    B
        JSR     CHKCOM
        JSR     EVAL
        LDA     VALTYP
        CMPA    #T_STR
        BNE     FNSTN1
        LDX     FACI
        TST     ,X
        BEQ     FNASFC
        LDA     [1,X]
        PSHS    A
        JSR     FRETMP
        PULS    A
        BRA     FNSTN2
FNSTN1  JSR     FRCBYT
        TFR     B,A
FNSTN2  PULS    B
        PSHS    D
        JSR     CHKRPAR
        PULS    D
FNSTR1  PSHS    D
        JSR     STRNEW
        PULS    D
        PSHS    X,B
        TSTB
        BEQ     FNSTR3
FNSTR2  STA     ,X+
        DECB
        BNE     FNSTR2
FNSTR3  PULS    X,B
        JMP     MKTEMP
* STR$, HEX$, OCT$: the text in FBUF as a string.
FNSTRS  JSR     PAREXP
        JSR     CHKNUM
        JSR     NUMSTR
FBUFSTR LDX     #FBUF
        CLRB
FBS1    TST     B,X
        BEQ     FBS2
        INCB
        BRA     FBS1
FBS2    PSHS    B
        JSR     STRNEW
        PULS    B
        PSHS    X,B
        LDY     #FBUF
        TSTB
        BEQ     FBS4
FBS3    LDA     ,Y+
        STA     ,X+
        DECB
        BNE     FBS3
FBS4    PULS    X,B
        JMP     MKTEMP
FNHEXS  LDA     #4              ; bits per digit
        BRA     FNRAD
FNOCTS  LDA     #3
FNRAD   PSHS    A
        JSR     PAREXP
        JSR     FRCADR
        STD     TEMP1
        LDX     #FBUF+16
        CLR     ,X
FNRAD1  LDA     TEMP1+1
        LDB     ,S
        CMPB    #4
        BEQ     FNRAD2
        ANDA    #7
        BRA     FNRAD3
FNRAD2  ANDA    #15
FNRAD3  ADDA    #'0'
        CMPA    #'9'
        BLS     FNRAD4
        ADDA    #7
FNRAD4  STA     ,-X
FNRAD5  LSR     TEMP1
        ROR     TEMP1+1
        DECB
        BNE     FNRAD5
        LDD     TEMP1
        BNE     FNRAD1
        LEAS    1,S
        LDY     #FBUF           ; to FBUF's start
FNRAD6  LDA     ,X+
        STA     ,Y+
        BNE     FNRAD6
        BRA     FBUFSTR
FNVAL   JSR     STRAR2
        CMPB    #31
        BLS     FNVAL1
        LDB     #31
FNVAL1  LDY     1,X
        LDX     #FBUF
        CLR     B,X
FNVAL2  DECB
        BMI     FNVAL3
        LDA     B,Y
        STA     B,X
        BRA     FNVAL2
FNVAL3  JSR     FRETMP
        LDX     #FBUF
        JSR     FVAL
        STB     VALTYP
        CMPB    #T_INT
        BNE     FNVAL4
        STY     FACI
        RTS
FNVAL4  STB     FPTYPE
        RTS

* LEFT$(s,n), RIGHT$(s,n), MID$(s,n[,m]): the parts wait on the stack
* while the numbers are evaluated; SUBCUT takes A the first byte (from
* 0), B the count and X the argument's descriptor.
FNLEFT  BSR     SUBARG
        PSHS    X,B
        JSR     CHKRPAR
        PULS    X,B
        CLRA
        BRA     SUBCUT
FNRIGHT BSR     SUBARG
        PSHS    X,B
        JSR     CHKRPAR
        PULS    X,B
        LDA     ,X
        PSHS    B
        SUBA    ,S+
        BHS     SUBCUT
        CLRA
        BRA     SUBCUT
FNMID   BSR     SUBARG
        TSTB
        BEQ     SUBFC
        DECB
        PSHS    X,B
        LDB     #255
        PSHS    B
        JSR     CHRGOT
        CMPA    #','
        BNE     FNMID1
        LEAU    1,U
        JSR     GETBYT
        STB     ,S
FNMID1  JSR     CHKRPAR
        PULS    B
        PULS    A
        PULS    X
        BRA     SUBCUT
SUBFC   JMP     FCERR
* "(string, n": X the descriptor, B the number.
SUBARG  JSR     STRARG
        PSHS    X
        JSR     CHKCOM
        JSR     GETBYT
        PULS    X,PC
SUBCUT  STX     TEMP4
        STA     TEMP5
        STB     TEMP5+1
        LDA     ,X              ; start within the string, count cut
        SUBA    TEMP5
        BHS     SUBS1
        CLRA
        CLR     TEMP5
SUBS1   CMPA    TEMP5+1
        BHS     SUBS2
        STA     TEMP5+1
SUBS2   LDB     TEMP5+1
        JSR     STRNEW          ; (the argument may move)
        LDY     TEMP4
        LDY     1,Y
        LDB     TEMP5           ; (0-254: unsigned)
        CLRA
        LEAY    D,Y
        LDB     TEMP5+1
        PSHS    X,B
        TSTB
        BEQ     SUBS4
SUBS3   LDA     ,Y+
        STA     ,X+
        DECB
        BNE     SUBS3
SUBS4   PULS    X,B
        JMP     STRRES

* INSTR([start,] s1, s2): the position of s2 in s1 from start, 0 none.
FNINSTR LDB     #'('
        JSR     SYNCHR
        JSR     EVAL
        LDB     #1
        LDA     VALTYP
        CMPA    #T_STR
        BEQ     FNIN1
        JSR     FRCBYT
        TSTB
        BEQ     SUBFC
        PSHS    B
        JSR     CHKCOM
        JSR     STRAR1
        PULS    B
FNIN1   LDX     FACI
        PSHS    X,B
        JSR     CHKCOM
        JSR     STRAR1
        PSHS    X
        JSR     CHKRPAR
        PULS    X
        STX     TEMP3
        PULS    X,B
        STX     TEMP4
        STB     TEMP5
        PSHS    U
        LDX     TEMP4           ; s1
        LDY     TEMP3           ; s2
        LDA     TEMP5
        DECA
        STA     TEMP6           ; offset tried
FNIN2   LDA     ,X
        SUBA    TEMP6
        BLO     FNIN0
        CMPA    ,Y
        BLO     FNIN0           ; what is left is shorter
        LDU     1,X
        LDB     TEMP6           ; (0-254: unsigned)
        CLRA
        LEAU    D,U
        LDX     1,Y
        LDB     ,Y
        BEQ     FNIN5
FNIN3   LDA     ,U+
        CMPA    ,X+
        BNE     FNIN4
        DECB
        BNE     FNIN3
FNIN5   LDB     TEMP6
        INCB
        BRA     FNIN6
FNIN4   INC     TEMP6
        LDX     TEMP4
        BRA     FNIN2
FNIN0   CLRB
FNIN6   PSHS    B
        LDX     TEMP3
        JSR     FRETMX
        LDX     TEMP4
        JSR     FRETMX
        PULS    B
        PULS    U
        CLRA
        JMP     SETINT

* INKEY$: the key waiting, or "".
FNINKEY LDB     KEYSAV
        BNE     FNINK1
        JSR     MGETC
FNINK1  CLR     KEYSAV
        TSTB
        BEQ     FNINK3
        PSHS    B
        LDB     #1
        JSR     STRNEW
        PULS    A
        STA     ,X
        LDB     #1
FNINK3  JMP     MKTEMP
