* Free BASIC, expressions and variables: the evaluator (EVAL, called by
* every statement that takes a value), the variable and array lookup
* (PTRGET), numbers in the text, the conversions between the types and
* the numeric functions. Included by basic.asm.
*
* A value is VALTYP and, for an integer, FACI; for a string FACI is the
* address of its descriptor (length, address); single and double values
* are in the floating-point package's FAC. Operators are parsed by
* precedence climbing: each operator's left value waits on the stack as
* [type][value] while its right operand is parsed at its precedence.
* Integer +, -, * stay integers unless they overflow, as Microsoft's
* BASICs do; / and ^ always give floating point.

* Precedence of the operators $C7-$D5 (higher binds tighter); unary
* minus is 12, NOT 6.
PRECTB  FCB     8,8,11,11,13    ; + - * / ^
        FCB     5,4,3,2,1       ; AND OR XOR EQV IMP
        FCB     9,10            ; MOD @
        FCB     7,7,7           ; > = <
P_NEG   EQU     12
P_NOT   EQU     6
P_REL   EQU     7

* Evaluates an expression at U; U past it.
EVAL    CLRB
EVALP   PSHS    B
        LEAX    -STKGAP,S       ; room for a level's calls and an interrupt
        CMPX    STRTOP
        BHI     EVAL0
        JMP     OMERR
EVAL0   JSR     CHRGOT
        CMPA    #TK_MINUS
        BEQ     EVNEG
        CMPA    #TK_PLUS
        BEQ     EVPLUS
        CMPA    #TK_NOT
        BEQ     EVNOT
        JSR     ATOM
        BRA     EVLOOP
EVNEG   LEAU    1,U
        LDB     #P_NEG
        BSR     EVALP
        JSR     NEGATE
        BRA     EVLOOP
EVPLUS  LEAU    1,U
        LDB     #P_NEG
        BSR     EVALP
        JSR     CHKNUM
        BRA     EVLOOP
EVNOT   LEAU    1,U
        LDB     #P_NOT
        BSR     EVALP
        JSR     FRCINT
        COMA
        COMB
        JSR     SETINT
EVLOOP  JSR     CHRGOT
        CMPA    #TK_PLUS
        BLO     EVRET
        CMPA    #TK_LT
        BHI     EVRET
        SUBA    #TK_PLUS
        LDX     #PRECTB
        LDB     A,X
        CMPB    ,S
        BLS     EVRET
        STA     TEMP5
        STB     TEMP5+1
        CLR     OPMASK
        CMPB    #P_REL
        BNE     EVOP1
EVREL   LDA     ,U              ; > = < in any combination
        SUBA    #TK_GT-1        ; > 1, = 2, < 3
        BLS     EVOP2
        CMPA    #3
        BHI     EVOP2
        BNE     EVREL1
        INCA                    ; < is 4
EVREL1  ORA     OPMASK
        STA     OPMASK
        LEAU    1,U
        JSR     CHRGOT
        BRA     EVREL
EVOP1   LEAU    1,U
EVOP2   LDA     TEMP5           ; the operator and its mask wait on the stack
        LDB     OPMASK
        PSHS    D
        JSR     PUSHV
        LDB     TEMP5+1
        JSR     EVALP
        JMP     BINOP
EVRET   PULS    B,PC

* The value onto the stack, above the operator: [type][value], an
* integer or a string's descriptor in 2 bytes, a single or a double as
* the package's accumulator itself (10 bytes: FAC holds a single or a
* double exactly as the package rounded it, so nothing is packed and
* unpacked again).
PUSHV   PULS    X
        STX     RETSAV
        LDA     VALTYP
        CMPA    #T_SNG
        BHS     PUSHV1
        LDX     FACI
        PSHS    X,A
        JMP     [RETSAV]
PUSHV1  LEAS    -10,S
        LDD     FACEXP
        STD     ,S
        LDD     FACEXP+2
        STD     2,S
        LDD     FACEXP+4
        STD     4,S
        LDD     FACEXP+6
        STD     6,S
        LDD     FACEXP+8
        STD     8,S
        LDA     VALTYP
        PSHS    A
        JMP     [RETSAV]

* The right value is the current one; the left one and the operator are
* on the stack: [type][value][operator][mask][precedence]. The left value
* goes to TEMP1 (integer, string) or FAC with the right one in ARG.
BINOP   LDA     ,S              ; left type
        CMPA    #T_STR
        BEQ     BINSTR
        LDB     VALTYP
        CMPB    #T_STR
        BEQ     BINTM
        CMPA    #T_INT
        BNE     BINFP
        CMPB    #T_INT
        BNE     BINFP
        LDD     1,S             ; both integers
        STD     TEMP1
        LEAS    3,S
        PULS    A,B
        STB     OPMASK
        LDX     #INTOPS
        LSLA
        JSR     [A,X]
        JMP     EVLOOP
BINTM   JMP     TMERR
BINSTR  LDB     VALTYP
        CMPB    #T_STR
        BNE     BINTM
        LDD     1,S
        STD     TEMP1
        LEAS    3,S
        PULS    A,B
        STB     OPMASK
        CMPA    #0
        BNE     BINS1
        JSR     STRCAT
        JMP     EVLOOP
BINS1   CMPA    #$0C            ; relations only
        BLO     BINTM
        JSR     STRCMP
        JSR     RELRES
        JMP     EVLOOP
* Floating point: the wider type of the two.
BINFP   LDA     #T_DBL
        CMPA    ,S
        BEQ     BINFP1
        CMPB    #T_DBL
        BEQ     BINFP1
        LDA     #T_SNG
BINFP1  STA     FPTYPE
        JSR     TOFP            ; the right one into FAC, then ARG
        JSR     FCOPYA
        LDA     ,S+             ; the left one into FAC
        CMPA    #T_INT
        BNE     BINFP2
        PULS    D
        JSR     FINT2F
        BRA     BINFP4
BINFP2  LDD     ,S
        STD     FACEXP
        LDD     2,S
        STD     FACEXP+2
        LDD     4,S
        STD     FACEXP+4
        LDD     6,S
        STD     FACEXP+6
        LDD     8,S
        STD     FACEXP+8
        LEAS    10,S
BINFP4  LDA     FPTYPE
        STA     VALTYP
        PULS    A,B
        STB     OPMASK
        LDX     #FPOPS
        LSLA
        JSR     [A,X]
        JMP     EVLOOP

INTOPS  FDB     IADD,ISUB,IMUL,FPDIVI,FPPOWI
        FDB     IAND,IOR,IXOR,IEQV,IIMP
        FDB     IMOD,IIDIV
        FDB     IREL,IREL,IREL
FPOPS   FDB     FPADD,FPSUB,FPMUL,FPDIV,FPPOW
        FDB     FPAND,FPOR,FPXOR,FPEQV,FPIMP
        FDB     FPMOD,FPIDIV
        FDB     FPREL,FPREL,FPREL

* Integer operators: TEMP1 the left value, FACI the right.
IADD    LDD     TEMP1
        ADDD    FACI
        BVC     SETINT1
        BSR     INT2FP2
        JMP     FADD
ISUB    LDD     TEMP1
        SUBD    FACI
        BVC     SETINT1
        BSR     INT2FP2
        JMP     FSUB
IMUL    JSR     SMUL16
        BVC     SETINT1
        BSR     INT2FP2
        JMP     FMUL
SETINT1 JMP     SETINT
* /, ^ of integers: in floating point.
FPDIVI  BSR     INT2FP2
        JMP     FPDIV
FPPOWI  BSR     INT2FP2
        JMP     FPPOW
INT2FP2 LDA     #T_SNG
        STA     FPTYPE
        STA     VALTYP
        LDD     FACI
        JSR     FINT2F
        JSR     FCOPYA
        LDD     TEMP1
        JMP     FINT2F
IAND    LDD     TEMP1
        ANDA    FACI
        ANDB    FACI+1
        BRA     SETINT
IOR     LDD     TEMP1
        ORA     FACI
        ORB     FACI+1
        BRA     SETINT
IXOR    LDD     TEMP1
        EORA    FACI
        EORB    FACI+1
        BRA     SETINT
IEQV    BSR     IXOR
        COM     FACI
        COM     FACI+1
        RTS
IIMP    LDD     TEMP1           ; NOT a OR b
        COMA
        COMB
        ORA     FACI
        ORB     FACI+1
        BRA     SETINT
IIDIV   JSR     SDIV16
        LDD     TEMP2
        BRA     SETINT
IMOD    JSR     SDIV16
        LDD     TEMP3
        BRA     SETINT
* Relations: B = -1, 0, 1 as left <, =, > right.
IREL    LDD     TEMP1
        CMPD    FACI
        BLT     IREL1
        BGT     IREL2
        CLRB
        BRA     RELRES
IREL1   LDB     #$FF
        BRA     RELRES
IREL2   LDB     #1
* The relation's truth from B and the mask (1 >, 2 =, 4 <): -1 or 0.
RELRES  LDA     #2
        TSTB
        BEQ     RELR1
        LDA     #1
        TSTB
        BPL     RELR1
        LDA     #4
RELR1   ANDA    OPMASK
        BEQ     RELR2
        LDD     #$FFFF
        BRA     SETINT
RELR2   LDD     #0
SETINT  STD     FACI
        LDA     #T_INT
        STA     VALTYP
        RTS

* Floating-point operators: FAC the left value, ARG the right.
FPADD   JMP     FADD
FPSUB   JMP     FSUB
FPMUL   JMP     FMUL
FPDIV   JMP     FDIV
FPPOW   JMP     FPOW
FPREL   JSR     FCMP
        BRA     RELRES
* Logical and integer operators of floating values: both as integers.
FPAND   LDX     #IAND
        BRA     FPINT
FPOR    LDX     #IOR
        BRA     FPINT
FPXOR   LDX     #IXOR
        BRA     FPINT
FPEQV   LDX     #IEQV
        BRA     FPINT
FPIMP   LDX     #IIMP
        BRA     FPINT
FPMOD   LDX     #IMOD
        BRA     FPINT
FPIDIV  LDX     #IIDIV
FPINT   PSHS    X
        JSR     FSWAP           ; the right one kept aside
        LDX     #FBUF
        JSR     FSTD
        JSR     FSWAP
        JSR     FF2INT          ; left
        STD     TEMP1
        LDX     #FBUF
        JSR     FLDD
        JSR     FF2INT          ; right
        STD     FACI
        RTS                     ; into the integer operator

* Signed 16-bit multiply: D := TEMP1 x FACI, V set on overflow.
SMUL16  LDD     TEMP1
        EORA    FACI
        STA     TEMP4           ; sign of the product
        LDD     TEMP1
        BPL     SMUL1
        JSR     NEGD
SMUL1   STD     TEMP2
        LDD     FACI
        BPL     SMUL2
        JSR     NEGD
SMUL2   STD     TEMP3
        JSR     UMUL16          ; D := TEMP2 x TEMP3, carry on overflow
        BCS     SMULV
        TST     TEMP4
        BPL     SMUL3
        JSR     NEGD
        CMPD    #0
        BGT     SMULV           ; -32768 x 1 stays, more does not
        ANDCC   #$FD
        RTS
SMUL3   TSTA
        BMI     SMULV
        ANDCC   #$FD
        RTS
SMULV   ORCC    #$02
        RTS

* Unsigned: D := TEMP2 x TEMP3, carry set when above $FFFF.
UMUL16  LDA     TEMP2
        BEQ     UMUL1
        LDA     TEMP3
        BNE     UMULV           ; both high bytes: too big
        LDA     TEMP2           ; a.h x b.l
        LDB     TEMP3+1
        BRA     UMUL2
UMUL1   LDA     TEMP2+1         ; a.l x b.h
        LDB     TEMP3
UMUL2   MUL
        TSTA
        BNE     UMULV
        STB     TEMP4+1
        LDA     TEMP2+1
        LDB     TEMP3+1
        MUL
        ADDA    TEMP4+1
        BCS     UMULV
        ANDCC   #$FE
        RTS
UMULV   ORCC    #$01
        RTS

NEGD    COMA
        COMB
        ADDD    #1
        RTS

* Signed 16-bit divide: TEMP2 := TEMP1 / FACI (toward 0), TEMP3 := the
* remainder (the sign of TEMP1). Error 11 on 0.
SDIV16  LDD     FACI
        BNE     SDIV1
        LDB     #E_DZ
        JMP     ERROR
SDIV1   LDA     TEMP1
        EORA    FACI
        STA     TEMP4           ; quotient's sign
        LDA     TEMP1
        STA     TEMP4+1         ; remainder's sign
        LDD     FACI
        BPL     SDIV2
        BSR     NEGD
SDIV2   STD     TEMP3
        LDD     TEMP1
        BPL     SDIV3
        BSR     NEGD
SDIV3   STD     TEMP2
        JSR     UDIV16          ; TEMP2 := TEMP2 / TEMP3, TEMP3 := rest
        TST     TEMP4
        BPL     SDIV4
        LDD     TEMP2
        BSR     NEGD
        STD     TEMP2
SDIV4   TST     TEMP4+1
        BPL     SDIV5
        LDD     TEMP3
        BSR     NEGD
        STD     TEMP3
SDIV5   LDD     TEMP2           ; -32768 / -1
        CMPD    #$8000
        BNE     SDIV6
        TST     TEMP4
        BMI     SDIV6
        JMP     OVERR
SDIV6   RTS

* TEMP2 := TEMP2 / TEMP3, TEMP3 := the remainder, unsigned.
UDIV16  LDD     #0
        LDX     #16
UDIV1   LSL     TEMP2+1
        ROL     TEMP2
        ROLB
        ROLA
        CMPD    TEMP3
        BLO     UDIV2
        SUBD    TEMP3
        INC     TEMP2+1
UDIV2   LEAX    -1,X
        BNE     UDIV1
        STD     TEMP3
        RTS

* ---- Conversions ---------------------------------------------------------
* The value as an integer in D (rounded), error 6 outside -32768..32767;
* a string is a type mismatch.
FRCINT  LDA     VALTYP
        CMPA    #T_INT
        BNE     FRCI1
        LDD     FACI
        RTS
FRCI1   CMPA    #T_STR
        BEQ     FRCITM
        JSR     FF2INT
        STD     FACI
        LDA     #T_INT
        STA     VALTYP
        LDD     FACI
        RTS
FRCITM  JMP     TMERR
* As FRCINT, then 0-255 or error 5.
GETBYT  JSR     EVAL
FRCBYT  BSR     FRCINT
        TSTA
        BNE     FRCBFC
        RTS
FRCBFC  JMP     FCERR
* An expression as a 16-bit address: -32768..65535.
GETADR  JSR     EVAL
FRCADR  LDA     VALTYP
        CMPA    #T_INT
        BEQ     FRCINT
        CMPA    #T_STR
        BEQ     FRCITM
        JSR     FSGN            ; 32768-65535 come as floating point
        TSTB
        BMI     FRCINT
        LDA     #T_SNG
        STA     FPTYPE
        LDX     #F65536
        JSR     ALDF
        JSR     FCMP
        TSTB
        BPL     FRCBFC
        LDX     #F32768
        JSR     ALDF
        JSR     FCMP
        TSTB
        BMI     FRCINT
        JSR     FSUB
        JSR     FF2INT
        ADDD    #$8000
        RTS
* A numeric value into FAC (an integer converted), VALTYP kept apart.
TOFP    LDA     VALTYP
        CMPA    #T_INT
        BNE     TOFP1
        LDD     FACI
        JMP     FINT2F
TOFP1   CMPA    #T_STR
        BEQ     FRCITM
        RTS
* The value must be a number.
CHKNUM  LDA     VALTYP
        CMPA    #T_STR
        BEQ     FRCITM
        RTS
CHKSTR  LDA     VALTYP
        CMPA    #T_STR
        BNE     FRCITM
        RTS
* The value in precision A (4 or 8): an integer converted.
FRCFP   STA     FPTYPE
        BSR     TOFP
        LDA     FPTYPE
        STA     VALTYP
        RTS

* Unary minus: -32768 becomes floating point.
NEGATE  LDA     VALTYP
        CMPA    #T_INT
        BNE     NEG1
        LDD     FACI
        CMPD    #$8000
        BEQ     NEG0
        JSR     NEGD
        STD     FACI
        RTS
NEG0    LDA     #T_SNG
        STA     VALTYP
        STA     FPTYPE
        JSR     FINT2F
NEG1    CMPA    #T_STR
        LBEQ    FRCITM
        JMP     FNEG

* ---- Atoms -----------------------------------------------------------------
ATOM    JSR     CHRGOT
        CMPA    #'0'
        BLO     ATOM1
        CMPA    #'9'
        LBLS    ATNUM
ATOM1   CMPA    #'.'
        LBEQ    ATNUM
        CMPA    #'&'
        LBEQ    ATNUM
        CMPA    #'"'
        LBEQ    STRLIT
        CMPA    #'('
        BEQ     ATPAR
        CMPA    #'A'
        BLO     ATOM2
        CMPA    #'Z'
        BLS     ATVAR
ATOM2   LEAU    1,U
        CMPA    #TK_FUNC
        LBEQ    FUNCT
        CMPA    #TK_ERR
        BEQ     ATERR
        CMPA    #TK_ERL
        BEQ     ATERL
        CMPA    #TK_FN
        LBEQ    FNCALL
        CMPA    #TK_USR
        LBEQ    USRFN
        JMP     SNERR
ATPAR   LEAU    1,U
        JSR     EVAL
        JMP     CHKRPAR
ATERR   LDB     ERRNUM
        CLRA
        JMP     SETINT
ATERL   LDD     ERRLIN
        CMPD    #$FFFF
        BNE     ATERL1
        CLRA                    ; direct mode's errors: 0
        CLRB
ATERL1  JSR     SETINT
        CMPD    #0              ; 32768 and up as floating point
        BGE     ATERL2
        LDA     #T_SNG
        STA     VALTYP
        STA     FPTYPE
        JSR     FINT2F
        LDX     #F65536
        JSR     ALDF
        JSR     FADD
ATERL2  RTS
* A variable's value.
ATVAR   JSR     PTRGETR
        STA     VALTYP
        CMPA    #T_STR
        BEQ     ATVSTR
        CMPA    #T_INT
        BNE     ATVFP
        LDD     ,X
        STD     FACI
        RTS
ATVSTR  STX     FACI
        RTS
ATVFP   STA     FPTYPE
        CMPA    #T_DBL
        BEQ     ATVDBL
        JMP     FLDF
ATVDBL  JMP     FLDD

* A number in the text: digits alone that fit make an integer at once;
* anything else goes through the package's parser. A suffix % ! # sets
* the type. &H (hex), &O and & (octal) make integers, up to &HFFFF.
ATNUM   CMPA    #'&'
        LBEQ    ATHEX
        LDX     #0
        STU     TEMP2
ATN1    LDA     ,U
        SUBA    #'0'
        BLO     ATN2
        CMPA    #9
        BHI     ATN2
        CMPX    #3276
        BHI     ATNUMR
        LEAU    1,U
        TFR     X,D
        LSLB
        ROLA
        STD     TEMP1
        LSLB
        ROLA
        LSLB
        ROLA
        ADDD    TEMP1
        ADDB    -1,U
        ADCA    #0
        SUBD    #'0'
        BMI     ATNUMR
        TFR     D,X
        BRA     ATN1
ATN2    LDA     ,U
        CMPA    #'.'
        BEQ     ATNUMR
        CMPA    #'E'
        BEQ     ATNUMR
        CMPA    #'D'
        BEQ     ATNUMR
        CMPA    #'!'
        BEQ     ATNUMR
        CMPA    #'#'
        BEQ     ATNUMR
        CMPA    #'%'
        BNE     ATN3
        LEAU    1,U
ATN3    TFR     X,D
        JMP     SETINT
ATNUMR  LDU     TEMP2
ATNUMF  TFR     U,X
        JSR     FVAL
        TFR     X,U
        STB     VALTYP
        CMPB    #T_INT          ; an integer: FVAL gives it in Y too
        BNE     ATNF0
        STY     FACI
ATNF0   LDA     ,U
        CMPA    #'%'
        BEQ     ATNINT
        CMPA    #'!'
        BEQ     ATNSNG
        CMPA    #'#'
        BEQ     ATNDBL
        LDA     VALTYP
        CMPA    #T_INT
        BEQ     ATNF2
        STA     FPTYPE
ATNF2   RTS
ATNINT  LEAU    1,U
        LDA     VALTYP
        CMPA    #T_INT
        BEQ     ATNF2
        STA     FPTYPE
        JMP     FRCINT
ATNSNG  LDA     #T_SNG
        BRA     ATNDB1
ATNDBL  LDA     #T_DBL
ATNDB1  LEAU    1,U
        JMP     FRCFP

ATHEX   LEAU    1,U
        LDX     #0
        LDB     #3              ; bits per digit
        LDA     ,U
        CMPA    #'O'
        BEQ     ATHEX1
        CMPA    #'H'
        BNE     ATHEX2
        LDB     #4
ATHEX1  LEAU    1,U
ATHEX2  STB     TEMP3
ATHEX3  LDA     ,U
        SUBA    #'0'
        BLO     ATHEX9
        CMPA    #9
        BLS     ATHEX4
        SUBA    #7
        CMPA    #10
        BLO     ATHEX9
ATHEX4  CMPA    #8
        BLO     ATHEX5
        LDB     TEMP3
        CMPB    #3
        BEQ     ATHEX9
        CMPA    #15
        BHI     ATHEX9
ATHEX5  STA     TEMP4+1         ; the digit
        LDA     TEMP3
        STA     TEMP4           ; shifts to make
        TFR     X,D
ATHEX6  LSLB
        ROLA
        LBCS    OVERR
        DEC     TEMP4
        BNE     ATHEX6
        ORB     TEMP4+1
        TFR     D,X
        LEAU    1,U
        BRA     ATHEX3
ATHEX9  TFR     X,D
        JMP     SETINT

* ---- Variables ---------------------------------------------------------
* The variable named at U: X the address of its value, A its type.
* PTRGET creates a missing one (assignments); PTRGETR, for reading, does
* not: a variable never assigned reads as 0 or "" from a constant, so
* that no array moves while an expression runs. A name followed by (
* is an array element, unless NOARY says the caller wants the name only.
PTRGETR LDA     #1
        BRA     PTRG0
PTRGET  CLRA
PTRG0   STA     TEMP6
        JSR     CHRGOT
        CMPA    #'A'
        BLO     PTRSN
        CMPA    #'Z'
        BHI     PTRSN
        STA     VARNAM
        SUBA    #'A'
        LDX     #DEFTBL
        LDB     A,X
        STB     VARNAM+2
        CLR     VARNAM+1
        LEAU    1,U
        LDA     ,U
        LBSR    ISALNUM
        BCC     PTRG2
        STA     VARNAM+1
PTRG1   LEAU    1,U             ; further letters and digits do not count
        LDA     ,U
        LBSR    ISALNUM
        BCS     PTRG1
PTRG2   LDB     #T_INT
        CMPA    #'%'
        BEQ     PTRG3
        LDB     #T_STR
        CMPA    #'$'
        BEQ     PTRG3
        LDB     #T_SNG
        CMPA    #'!'
        BEQ     PTRG3
        LDB     #T_DBL
        CMPA    #'#'
        BNE     PTRG4
PTRG3   STB     VARNAM+2
        LEAU    1,U
PTRG4   LDA     NOARY
        BEQ     PTRG5
        CMPA    #2              ; a function's name: apart from variables
        BNE     PTRSIM
        LDA     VARNAM
        ORA     #$80
        STA     VARNAM
        BRA     PTRSIM
PTRG5   JSR     CHRGOT
        CMPA    #'('
        LBEQ    ARRAY
* A simple variable: entries [letter][letter][type][value].
PTRSIM  LDX     VARTAB
PTRS1   CMPX    ARYTAB
        BHS     PTRNEW
        LDD     ,X
        CMPD    VARNAM
        BNE     PTRS2
        LDA     2,X
        CMPA    VARNAM+2
        BEQ     PTRFND
PTRS2   LDB     2,X
        ADDB    #3
        ABX
        BRA     PTRS1
PTRFND  LEAX    3,X
        LDA     VARNAM+2
        RTS
PTRSN   JMP     SNERR
PTRNEW  TST     TEMP6
        BEQ     PTRN1
        LDX     #ZEROS
        LDA     VARNAM+2
        RTS
PTRN1   LDB     VARNAM+2        ; room: the arrays move up
        ADDB    #3
        CLRA
        STD     TEMP1
        ADDD    STREND
        JSR     CHKMEM
        LDY     STREND
        STD     STREND
        TFR     D,X
PTRN2   CMPY    ARYTAB
        BLS     PTRN3
        LDA     ,-Y
        STA     ,-X
        BRA     PTRN2
PTRN3   LDX     ARYTAB
        LDD     ARYTAB
        ADDD    TEMP1
        STD     ARYTAB
        LDD     VARNAM
        STD     ,X
        LDA     VARNAM+2
        STA     2,X
        LEAX    3,X
        LDB     VARNAM+2
PTRN4   DECB
        CLR     B,X
        TSTB
        BNE     PTRN4
        LDA     VARNAM+2
        RTS

* Carry set when A is a letter or a digit.
ISALNUM CMPA    #'0'
        BLO     ISAN9
        CMPA    #'9'
        BLS     ISAN1
        CMPA    #'A'
        BLO     ISAN9
        CMPA    #'Z'
        BHI     ISAN9
ISAN1   ORCC    #$01
        RTS
ISAN9   ANDCC   #$FE
        RTS

* Error 7 unless D (a new end of the variables) leaves room below the
* string space.
CHKMEM  BCS     CHKM1
        PSHS    D
        ADDD    #32
        BCS     CHKM1
        CMPD    STRBOT
        PULS    D
        BHS     CHKM1
        RTS
CHKM1   JMP     OMERR

* An array element: the subscripts, then the array [letters][type]
* [size of the entry, 2][dimensions][each dimension's count, 2]...
* [elements]; one that is missing is made with 11 per dimension (DIM
* makes it with its own).
ARRAY   LEAU    1,U
        LDD     VARNAM          ; the name survives the subscripts
        PSHS    D
        LDA     VARNAM+2
        LDB     DIMFLG
        PSHS    D
        CLR     DIMFLG
        CLRA                    ; the count of subscripts, on top
        PSHS    A
ARY1    JSR     EVAL
        JSR     FRCINT
        TSTA
        BMI     ARYBS
        STD     TEMP1
        PULS    A
        INCA
        LDX     TEMP1
        PSHS    X
        PSHS    A
        JSR     CHRGOT
        CMPA    #','
        BNE     ARY2
        LEAU    1,U
        BRA     ARY1
ARYBS   LDB     #E_BS
        JMP     ERROR
ARY2    JSR     CHKRPAR
        PULS    A
        STA     ARYDIM
        LSLA
        LEAX    A,S             ; the name and the DIM flag beyond
        LDD     ,X
        STA     VARNAM+2
        STB     DIMFLG
        LDD     2,X
        STD     VARNAM
        LDX     ARYTAB
ARY3    CMPX    STREND
        BHS     ARYNEW
        LDD     ,X
        CMPD    VARNAM
        BNE     ARY4
        LDA     2,X
        CMPA    VARNAM+2
        BEQ     ARYFND
ARY4    LDD     3,X
        LEAX    D,X
        BRA     ARY3
ARYFND  TST     DIMFLG
        BEQ     ARYF1
        LDB     #E_DD
        JMP     ERROR
ARYF1   LDA     5,X
        CMPA    ARYDIM
        BNE     ARYBS
* X the entry: the element's offset by the subscripts on the stack, the
* last first (the first subscript varies fastest).
ARYIDX  LDA     5,X
        LSLA
        LEAY    A,X             ; the last dimension's count at 4,Y
        LEAY    4,Y
        LDD     #0
        STD     TEMP2
ARYI1   PULS    D               ; a subscript
        CMPD    ,Y
        BHS     ARYBS
        STD     TEMP1
        LDD     TEMP2           ; offset := offset x count + subscript
        PSHS    X,Y
        LDD     ,Y
        STD     TEMP3
        JSR     UMUL16
        PULS    X,Y
        BCS     ARYBS
        ADDD    TEMP1
        STD     TEMP2
        LEAY    -2,Y
        DEC     ARYDIM
        BNE     ARYI1
        LEAS    4,S             ; the name and the flag
        LDA     2,X             ; x the element's size
        STA     TEMP3+1
        CLR     TEMP3
        PSHS    X
        JSR     UMUL16
        PULS    X
        PSHS    D
        LDA     5,X
        LSLA
        ADDA    #6
        LEAX    A,X
        PULS    D
        LEAX    D,X
        LDA     VARNAM+2
        RTS
* A new array: each dimension's count (DIM: the subscript + 1, else 11).
ARYNEW  STX     TEMP5
        LDD     VARNAM
        STD     ,X
        LDA     VARNAM+2
        STA     2,X
        LDA     ARYDIM
        STA     5,X
        LDB     VARNAM+2        ; bytes of the elements so far
        CLRA
        STD     TEMP2
        LEAY    6,X
        LDA     ARYDIM
        LSLA
        LEAX    A,S             ; subscripts from the first (deepest)
        STA     TEMP4
ARYN1   LDD     #11
        TST     DIMFLG
        BEQ     ARYN2
        LDD     -2,X
        ADDD    #1
ARYN2   STD     ,Y++
        STD     TEMP3
        PSHS    X,Y
        JSR     UMUL16
        PULS    X,Y
        BCS     ARYOM
        STD     TEMP2
        LEAX    -2,X
        DEC     TEMP4
        DEC     TEMP4
        BNE     ARYN1
        TFR     Y,D             ; the entry's size
        ADDD    TEMP2
        BCS     ARYOM
        JSR     CHKMEM
        STD     STREND
        SUBD    TEMP5
        LDX     TEMP5
        STD     3,X
ARYN3   CLR     ,Y+
        CMPY    STREND
        BLO     ARYN3
        TST     DIMFLG
        BEQ     ARYN4
        LDA     ARYDIM          ; DIM wants no element
        LSLA
        ADDA    #4
        LEAS    A,S
        RTS
ARYN4   JMP     ARYIDX
ARYOM   JMP     OMERR

* ")" or "," must come next: skipped, else a syntax error; B kept.
CHKRPAR PSHS    B
        LDB     #')'
        BSR     SYNCHR
        PULS    B,PC
CHKCOM  PSHS    B
        LDB     #','
        BSR     SYNCHR
        PULS    B,PC
* The character B must come next: skipped, else a syntax error.
SYNCHR  JSR     CHRGOT
        PSHS    B
        CMPA    ,S+
        BNE     SYNSN
        JMP     CHRGET
SYNSN   JMP     SNERR

* ---- Numbers as text --------------------------------------------------
* The number into FBUF as PRINT shows it: a space or "-", the digits.
* X := FBUF.
NUMSTR  LDA     VALTYP
        CMPA    #T_INT
        BNE     NUMS1
        LDX     #FBUF
        LDD     FACI
        BPL     NUMS0
        JSR     NEGD
        PSHS    A
        LDA     #'-'
        STA     ,X+
        PULS    A
        BRA     NUMS2
NUMS0   PSHS    A
        LDA     #' '
        STA     ,X+
        PULS    A
NUMS2   BSR     UNSSTR
        LDX     #FBUF
        RTS
NUMS1   STA     FPTYPE
        LDX     #FBUF
        JSR     FSTR
        LDX     #FBUF
        RTS
* D unsigned into the text at X, 0 terminated.
UNSSTR  CLR     TEMP4           ; digits written
        LDY     #POW10
UNS1    CLR     TEMP4+1
UNS2    CMPD    ,Y
        BLO     UNS3
        SUBD    ,Y
        INC     TEMP4+1
        BRA     UNS2
UNS3    PSHS    A
        LDA     TEMP4+1
        BNE     UNS4
        TST     TEMP4
        BEQ     UNS5
UNS4    ADDA    #'0'
        STA     ,X+
        INC     TEMP4
UNS5    PULS    A
        LEAY    2,Y
        CMPY    #POW10+8
        BLO     UNS1
        ADDB    #'0'
        STB     ,X+
        CLR     ,X
        RTS
POW10   FDB     10000,1000,100,10

* ---- Functions ---------------------------------------------------------
* FF and a byte from $80: the table's routine, with U past the token.
FUNCT   LDB     ,U+
        SUBB    #$80
        BLO     FUNSN
        CMPB    #(FUNEND-FUNDSP)/2
        BHS     FUNSN
        LDX     #FUNDSP
        CLRA
        LSLB
        ROLA
        JMP     [D,X]
FUNSN   JMP     SNERR
FUNDSP  FDB     FNSGN,FNINT,FNABS,FNFRE,FNSQR,FNLOG,FNEXP,FNCOS
        FDB     FNSIN,FNTAN,FNPEEK,FNLEN,FNSTRS,FNVAL,FNASC,FNCHRS
        FDB     FNEOF,FNCINT,FNCSNG,FNCDBL,FNFIX,FNHEXS,FNOCTS,FNSTICK
        FDB     FNSTRIG,FUNSN,FNLEFT,FNRIGHT,FNMID,FNINSTR,FNVARP,FNRND
        FDB     FNINKEY,FNINP,FNCSRL,FNPOINT,FNSCRN,FNPOS,FNPTRIG,FNDSKF
        FDB     FUNSN,FUNSN,FUNSN,FUNSN,FUNSN,FUNSN,FUNSN,FUNSN
        FDB     FNSPACE,FNSTRNG
FUNEND  EQU     *

* INPUT$(n): n keys, waited for.
FNINP   LDA     ,U
        CMPA    #'$'
        LBNE    FUNSN
        LEAU    1,U
        JSR     PAREXP
        JSR     FRCBYT
        PSHS    B
        JSR     STRNEW
        PULS    B
        PSHS    X,B
        TSTB
        BEQ     FNINP2
FNINP1  PSHS    B
        JSR     INKEY
        TFR     B,A
        PULS    B
        STA     ,X+
        DECB
        BNE     FNINP1
FNINP2  PULS    X,B
        JMP     MKTEMP

* (expression) after a function's name.
PAREXP  LDB     #'('
        JSR     SYNCHR
        JSR     EVAL
        JMP     CHKRPAR
* (number) in floating point, the precision of the value.
PARFP   BSR     PAREXP
        JSR     CHKNUM
        LDA     VALTYP
        CMPA    #T_INT
        BNE     PARFP1
        LDA     #T_SNG
PARFP1  JMP     FRCFP

FNSGN   BSR     PAREXP
        JSR     CHKNUM
        LDA     VALTYP
        CMPA    #T_INT
        BNE     FNSGN1
        LDD     FACI
        BEQ     FNSGN2
        BMI     FNSGN3
        LDD     #1
        BRA     FNSGN2
FNSGN3  LDD     #-1
FNSGN2  JMP     SETINT
FNSGN1  JSR     FSGN
        SEX
        JMP     SETINT
FNABS   BSR     PAREXP
        JSR     CHKNUM
        LDA     VALTYP
        CMPA    #T_INT
        BNE     FNABS1
        LDD     FACI
        BPL     FNABS2
        CMPD    #$8000
        LBEQ    NEG0
        JSR     NEGD
FNABS2  JMP     SETINT
FNABS1  JMP     FABS
FNINT   BSR     PAREXP
        JSR     CHKNUM
        LDA     VALTYP
        CMPA    #T_INT
        BEQ     FNINT9
        JMP     FINT
FNINT9  RTS
FNFIX   BSR     PAREXP
        JSR     CHKNUM
        LDA     VALTYP
        CMPA    #T_INT
        BEQ     FNINT9
        JMP     FFIX
FNSQR   BSR     PARFP
        JMP     FSQR
FNLOG   BSR     PARFP
        JMP     FLOG
FNEXP   BSR     PARFP
        JMP     FEXP
FNCOS   LBSR    PARFP
        JMP     FCOS
FNSIN   LBSR    PARFP
        JMP     FSIN
FNTAN   LBSR    PARFP
        JMP     FTAN
FNRND   JSR     CHRGOT          ; RND alone is RND(1)
        CMPA    #'('
        BEQ     FNRND1
        LDD     #1
        JSR     FINT2F
        BRA     FNRND2
FNRND1  LBSR    PARFP
FNRND2  LDA     #T_SNG
        STA     FPTYPE
        STA     VALTYP
        JMP     FRND
FNCINT  JSR     PAREXP
        JMP     FRCINT
FNCSNG  JSR     PAREXP
        JSR     CHKNUM
        LDA     #T_SNG
        JSR     FRCFP
        LDX     #FBUF           ; rounded to single
        JSR     FSTF
        JMP     FLDF
FNCDBL  JSR     PAREXP
        JSR     CHKNUM
        LDA     #T_DBL
        JMP     FRCFP
FNPEEK  JSR     PAREXP
        JSR     FRCADR
        TFR     D,X
        LDB     ,X
        CLRA
        JMP     SETINT
FNFRE   JSR     PAREXP          ; FRE(""): the string space after a collection
        LDA     VALTYP
        CMPA    #T_STR
        BNE     FNFRE1
        JSR     FRETMP
        JSR     GARBAG
        LDD     FRETOP
        SUBD    STRFLR
        BRA     FNFRE2
FNFRE1  LDD     STRBOT
        SUBD    STREND
FNFRE2  JMP     SETUNS
* D as a number 0-65535: above 32767 in single precision.
SETUNS  JSR     SETINT
        TSTA
        BPL     SETU9
        LDA     #T_SNG
        STA     VALTYP
        STA     FPTYPE
        LDD     FACI
        JSR     FINT2F
        LDX     #F65536
        JSR     ALDF
        JSR     FADD
SETU9   RTS
FNPOS   JSR     PAREXP
        LDB     CURX
        CLRA
        JMP     SETINT
FNCSRL  JSR     CHRGOT          ; CSRLIN takes no argument
        LDB     CURY
        CLRA
        JMP     SETINT
FNVARP  LDB     #'('
        JSR     SYNCHR
        JSR     PTRGET
        JSR     CHKRPAR
        TFR     X,D
        JMP     SETUNS
* USR(x): the code at DEF USR's address with the argument in D
* (integer) and its result in D.
USRFN   JSR     CHRGOT
        CLRB
        CMPA    #'0'
        BLO     USRF1
        CMPA    #'9'
        BHI     USRF1
        SUBA    #'0'
        TFR     A,B
        LEAU    1,U
USRF1   LSLB
        LDX     #USRTAB
        LDX     B,X
        PSHS    X
        JSR     PAREXP
        JSR     FRCADR
        PULS    X
        STU     ARGPTR
        PSHS    U
        JSR     X_CALL
        PULS    U
        PSHS    A               ; the code may have moved DP
        LDA     #$61
        TFR     A,DP
        PULS    A
        JMP     SETINT
