* Free BASIC floating-point package: numbers from and to text, FVAL and
* FSTR. Included by fp.asm; called by the interpreter for program
* constants, INPUT, READ, VAL, PRINT and STR$.
*
* Both work in double precision whatever FPTYPE says and give FPTYPE back
* as they found it. FVAL gathers up to 19 significant digits as a 64-bit
* integer (only the bytes in use are multiplied by ten) and scales it by
* one multiplication for a decimal exponent of up to 10; FSTR scales the
* number to an integer of 7 or 16 digits, rounds it once, and takes the
* digits off by subtracting powers of ten.

* A <- the character at X after any spaces (X on it).
fpvsp   LDA     ,X
        CMPA    #' '
        BNE     fpvsp9
        LEAX    1,X
        BRA     fpvsp
fpvsp9  RTS

* The digit accumulator (FPP, 8 bytes big-endian, in use from FPTOP) <-
* itself x 10 + A.
fpvmac  STA     FPCAR
        LDY     #FPP+8
fpvm1   LDA     ,-Y
        LDB     #10
        MUL
        ADDB    FPCAR
        ADCA    #0
        STB     ,Y
        STA     FPCAR
        CMPY    FPTOP
        BNE     fpvm1
        TSTA
        BEQ     fpvm9
        STA     ,-Y
        STY     FPTOP
fpvm9   RTS

* ---- FVAL ---------------------------------------------------------------
* FPFLG: bit 0 a point seen, bit 1 an exponent, bit 2 a D exponent, bit 7
* a minus sign. FPJ counts significant digits, FPE10 the decimal places.

FVAL    PSHS    U
        LDA     FPTYPE
        STA     FPSAV
        LDA     #8
        STA     FPTYPE
        LDD     #0
        STD     FPP
        STD     FPP+2
        STD     FPP+4
        STD     FPP+6
        STD     FPE10
        STA     FPFLG
        STA     FPJ
        LDY     #FPP+7
        STY     FPTOP
        BSR     fpvsp
        CMPA    #'&'
        LBEQ    fpvamp
        CMPA    #'-'
        BNE     fpv1
        LDB     #$80
        STB     FPFLG
        BRA     fpvadv
fpv1    CMPA    #'+'
        BNE     fpvdig
fpvadv  LEAX    1,X
fpvlp   BSR     fpvsp
fpvdig  CMPA    #'0'
        BLO     fpvnd
        CMPA    #'9'
        BHI     fpvnd
        SUBA    #'0'
        LDB     FPJ
        BNE     fpv2
        TSTA
        BEQ     fpv4            ; a leading zero only moves the point
fpv2    CMPB    #19
        BHS     fpv3
        INC     FPJ
        BSR     fpvmac
fpv4    LDB     FPFLG
        BITB    #1
        BEQ     fpvadv
        LDD     FPE10
        SUBD    #1
        STD     FPE10
        BRA     fpvadv
fpv3    LDB     FPFLG           ; a digit beyond 19: only its place counts
        BITB    #1
        BNE     fpvadv
        LDD     FPE10
        ADDD    #1
        STD     FPE10
        BRA     fpvadv
fpvnd   CMPA    #'.'
        BNE     fpve
        LDB     FPFLG
        BITB    #1
        LBNE    fpvend
        ORB     #1
        STB     FPFLG
        BRA     fpvadv
fpve    ANDA    #$DF
        CMPA    #'E'
        BEQ     fpve1
        CMPA    #'D'
        LBNE    fpvend
        LDB     FPFLG
        ORB     #4
        STB     FPFLG
fpve1   LDB     FPFLG
        ORB     #2
        STB     FPFLG
        LEAX    1,X
        CLR     FPQB            ; the exponent's sign
        LDU     #0
        LBSR    fpvsp
        CMPA    #'+'
        BEQ     fpve2
        CMPA    #'-'
        BNE     fpve3
        COM     FPQB
fpve2   LEAX    1,X
fpve3   LBSR    fpvsp
        SUBA    #'0'
        BLO     fpve5
        CMPA    #9
        BHI     fpve5
        LEAX    1,X
        CMPU    #1000           ; enough for any overflow or underflow
        BHS     fpve3
        PSHS    A
        TFR     U,D
        ASLB
        ROLA
        PSHS    D
        ASLB
        ROLA
        ASLB
        ROLA
        ADDD    ,S++
        ADDB    ,S+
        ADCA    #0
        TFR     D,U
        BRA     fpve3
fpve5   TFR     U,D
        TST     FPQB
        BEQ     fpve6
        COMA
        COMB
        ADDD    #1
fpve6   ADDD    FPE10
        STD     FPE10
        LBRA    fpvend

* The end of the number: an integer when it can be one.
fpvend  LDA     FPFLG
        BITA    #3
        BNE     fpvflt
        LDA     FPJ
        CMPA    #5
        BHI     fpvflt
        LDD     FPP+4
        BNE     fpvflt
        LDD     FPP+6
        TST     FPFLG
        BMI     fpvneg
        CMPD    #$7FFF
        BHI     fpvflt
        BRA     fpvint
fpvneg  CMPD    #$8000
        BHI     fpvflt
        COMA
        COMB
        ADDD    #1
fpvint  TFR     D,Y
        JSR     FINT2F
        LDB     #2
fpvout  LDA     FPSAV
        STA     FPTYPE
        PULS    U,PC
* A real number: the accumulated integer as a double, times 10^FPE10,
* rounded to its type.
fpvflt  LDB     #8              ; the type first: FMUL uses FPJ
        LDA     FPFLG
        BITA    #4
        BNE     fpvf1
        LDA     FPJ
        CMPA    #7
        BHI     fpvf1
        LDB     #4
fpvf1   PSHS    X,B
        LDD     FPP
        STD     FACM
        LDD     FPP+2
        STD     FACM+2
        LDD     FPP+4
        STD     FACM+4
        LDD     FPP+6
        STD     FACM+6
        CLR     FACSGN
        LDA     #$C0            ; 64 integer bits
        STA     FACEXP
        JSR     FPNORM
        JSR     FPRND
        LDD     FPE10
        JSR     fpmul10
        LDB     ,S
        STB     FPTYPE
        JSR     FPRND
        LDA     FPFLG
        BPL     fpvf2
        JSR     FNEG
fpvf2   PULS    B,X
        BRA     fpvout

* &H hex, &O or & octal: a 16-bit integer, error 6 beyond.
fpvamp  LEAX    1,X
        LBSR    fpvsp
        ANDA    #$DF
        LDB     #4
        CMPA    #'H'
        BEQ     fpva1
        LDB     #3
        CMPA    #'O'
        BNE     fpva2
fpva1   LEAX    1,X
fpva2   STB     FPQB            ; bits a digit
        LDU     #0
fpva3   LBSR    fpvsp
        CMPA    #'0'
        BLO     fpva9
        CMPA    #'9'
        BLS     fpva4
        ANDA    #$DF
        CMPA    #'A'
        BLO     fpva9
        CMPA    #'F'
        BHI     fpva9
        SUBA    #'A'-10-'0'
fpva4   SUBA    #'0'
        LDB     FPQB
        CMPB    #3
        BNE     fpva5
        CMPA    #8
        BHS     fpva9
fpva5   STB     FPCNT
        LEAX    1,X
        PSHS    A
        TFR     U,D
fpva6   ASLB
        ROLA
        LBCS    fperr6
        DEC     FPCNT
        BNE     fpva6
        ORB     ,S+
        TFR     D,U
        BRA     fpva3
fpva9   TFR     U,D
        LBRA    fpvint

* Copy B digits from X to U.
fpscp   LDA     ,X+
        STA     ,U+
        DECB
        BNE     fpscp
        RTS

* FAC <- the 10 bytes at X; ARG <- the 10 bytes at X; the 10 bytes at X
* <- FAC. X moves past them.
fpsget  LDY     #FACEXP
        BRA     fpxy
fpxarg  LDY     #ARGEXP
        BRA     fpxy
fpfacx  LDY     #FACEXP
        EXG     X,Y
fpxy    LDB     #10
fpsg1   LDA     ,X+
        STA     ,Y+
        DECB
        BNE     fpsg1
        RTS

* X <- the end of 10^B in the integer table.
fpsent  LDA     #7
        MUL
        LEAX    fpi10+7,PCR
        LEAX    D,X
        RTS

* Compare N (FACM+1..7) with 10^B: C set if lower.
fpscmp  BSR     fpsent
        LEAX    -7,X
        LDY     #FACM+1
        LDB     #7
fpsc1   LDA     ,Y+
        CMPA    ,X+
        BNE     fpsc9
        DECB
        BNE     fpsc1
fpsc9   RTS

* ---- FSTR ---------------------------------------------------------------
* FPNDIG digits (7 single, 16 double): the number times 10^s rounded to
* an integer N of exactly that many digits (s guessed from the binary
* exponent, then put right by one if N comes out a digit long or short).
* FPTOP holds s, FPJ the tries left, then the digit count; FPE10 the
* decimal exponent of the first digit; FPBJ the bytes N needs. FAC comes
* back as it was.

FSTR    PSHS    U,X
        LEAU    ,X
        LDA     FPTYPE
        STA     FPSAV
        LDB     #7
        CMPA    #8
        BNE     fps0
        LDB     #16
fps0    STB     FPNDIG
        LDA     FACEXP
        BNE     fps1
        LDD     #$2030          ; " 0"
        STD     ,U++
        CLR     ,U
        PULS    X,U,PC
fps1    LDA     #' '
        TST     FACSGN
        BPL     fps2
        LDA     #'-'
fps2    STA     ,U+
        JSR     FPRND           ; the number as the caller's precision has it
        LDX     #FPTMP
        LDY     #FACEXP
        LDB     #10
fps2a   LDA     ,Y+
        STA     ,X+
        DECB
        BNE     fps2a
        LDA     #8
        STA     FPTYPE
        LDA     FACEXP          ; log10 of 2^(e-129), low by a little
        DECA
        LDB     #77
        MUL
        SUBD    #9856
        TFR     A,B
        SEX
        PSHS    D
        LDB     FPNDIG
        DECB
        CLRA
        SUBD    ,S++
        STD     FPTOP
        LDA     #3
        STA     FPJ
fps3    LDX     #FPTMP
        JSR     fpsget
        CLR     FACSGN
        LDD     FPTOP
        JSR     fpmul10
        LDD     #$8080          ; + .5
        STD     ARGEXP
        LDD     #0
        STD     ARGM+1
        STD     ARGM+3
        STD     ARGM+5
        STD     ARGM+7
        JSR     FADD
        LDA     #$C0            ; the integer part, big-endian in FACM
        SUBA    FACEXP
        LDY     #FACM
        JSR     fpshr
        DEC     FPJ
        BEQ     fps5
        LDB     FPNDIG
        LBSR    fpscmp
        BLO     fps4
        LDD     FPTOP           ; a digit too many
        SUBD    #1
        STD     FPTOP
        BRA     fps3
fps4    LDB     FPNDIG
        DECB
        LBSR    fpscmp
        BHS     fps5
        LDD     FPTOP           ; a digit short
        ADDD    #1
        STD     FPTOP
        BRA     fps3
fps5    LDB     #3
        LDA     FPNDIG
        CMPA    #7
        BEQ     fps5a
        LDB     #7
fps5a   STB     FPBJ
        LDB     FPNDIG
        DECB
        STB     FPJ
        LDX     #FPP
        STX     FPE16
fps6    LDA     #'0'
        STA     FPCAR
fps7    LDB     FPJ             ; N - 10^k while it goes
        LBSR    fpsent
        LDY     #FACM+8
        LDB     FPBJ
        ANDCC   #$FE
fps8    LDA     ,-Y
        SBCA    ,-X
        STA     ,Y
        DECB
        BNE     fps8
        BCS     fps9
        INC     FPCAR
        BRA     fps7
fps9    LDB     FPJ             ; one too far: add it back
        LBSR    fpsent
        LDY     #FACM+8
        LDB     FPBJ
        ANDCC   #$FE
fps10   LDA     ,-Y
        ADCA    ,-X
        STA     ,Y
        DECB
        BNE     fps10
        LDX     FPE16
        LDA     FPCAR
        STA     ,X+
        STX     FPE16
        DEC     FPJ
        BNE     fps6
        LDA     FACM+7
        ADDA    #'0'
        STA     ,X+
        LDB     FPNDIG          ; trailing zeros go
fps11   CMPB    #1
        BEQ     fps12
        LDA     ,-X
        CMPA    #'0'
        BNE     fps12
        DECB
        BRA     fps11
fps12   STB     FPJ
        LDB     FPNDIG
        DECB
        CLRA
        SUBD    FPTOP
        STB     FPE10           ; the first digit's power of ten
        LDX     #FPP
        TSTB
        BMI     fps14
        CMPB    FPNDIG
        BHS     fps16
        INCB                    ; fixed, digits before the point
        STB     FPCNT
        LDB     FPJ
fps13   LDA     #'0'
        TSTB
        BEQ     fps13a
        LDA     ,X+
        DECB
fps13a  STA     ,U+
        DEC     FPCNT
        BNE     fps13
        TSTB
        BEQ     fps19
        LDA     #'.'
        STA     ,U+
        LBSR    fpscp
        BRA     fps19
fps14   LDA     FPJ             ; below 1: fixed while it takes no more digits
        SUBA    FPE10
        DECA
        CMPA    FPNDIG
        BHI     fps16
        LDA     #'.'
        STA     ,U+
        COMB
        BEQ     fps15
        LDA     #'0'
fps14a  STA     ,U+
        DECB
        BNE     fps14a
fps15   LDB     FPJ
        LBSR    fpscp
        BRA     fps19
fps16   LDA     ,X+             ; E notation
        STA     ,U+
        LDB     FPJ
        DECB
        BEQ     fps17
        LDA     #'.'
        STA     ,U+
        LBSR    fpscp
fps17   LDA     #'E'
        LDB     FPNDIG
        CMPB    #16
        BNE     fps17a
        LDA     #'D'
fps17a  STA     ,U+
        LDA     #'+'
        LDB     FPE10
        BPL     fps18
        LDA     #'-'
        NEGB
fps18   STA     ,U+
        LDA     #'0'-1
fps18a  INCA
        SUBB    #10
        BHS     fps18a
        ADDB    #10+'0'
        STD     ,U++
fps19   CLR     ,U
        LDX     #FPTMP
        LBSR    fpsget
        LDA     FPSAV
        STA     FPTYPE
        PULS    X,U,PC

