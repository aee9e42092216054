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

* The long way's start: FPTYPE kept aside and set to 8, the digit
* accumulator, the point's shift, the flags and the digit count cleared.
fpvini  LDA     FPTYPE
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
        RTS

* A short integer first, the common case of a program's constants:
* digits only (spaces between them), accumulated in U; anything else
* starts again the long way.
FVAL    PSHS    U,X
        LBSR    fpvsp
        SUBA    #'0'
        CMPA    #9
        LBHI    fpvq9
        LDU     #0
fpvq1   LEAX    1,X
        CMPU    #3276
        BHI     fpvq7           ; times 10 could pass 32767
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
        LBSR    fpvsp
        SUBA    #'0'
        CMPA    #9
        BLS     fpvq1
        ADDA    #'0'
        CMPA    #'.'
        BEQ     fpvq8
        ANDA    #$DF
        CMPA    #'E'
        BEQ     fpvq8
        CMPA    #'D'
        BEQ     fpvq8
        CMPU    #$7FFF
        BHI     fpvq8
        LEAS    2,S
        TFR     U,D
        TFR     D,Y
        JSR     FINT2F
        LDB     #2
        PULS    U,PC
* Not a short integer: the long way goes on from the digits read so far.
fpvq7   LEAX    -1,X            ; back on the digit not taken
fpvq8   LEAS    2,S
        PSHS    U
        LBSR    fpvini
        PULS    D
        STD     FPP+6
        LDY     #FPP+7
        TSTA
        BEQ     fpvq8a
        LEAY    -1,Y
fpvq8a  STY     FPTOP
        CMPD    #0              ; its significant digits
        BEQ     fpvq8b
        INC     FPJ
        CMPD    #10
        BLO     fpvq8b
        INC     FPJ
        CMPD    #100
        BLO     fpvq8b
        INC     FPJ
        CMPD    #1000
        BLO     fpvq8b
        INC     FPJ
        CMPD    #10000
        BLO     fpvq8b
        INC     FPJ
fpvq8b  LBRA    fpvlp
fpvq9   PULS    X,U
fpvlong PSHS    U
        LBSR    fpvini
        LBSR    fpvsp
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
fpvlp   LBSR    fpvsp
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
        LBSR    fpvmac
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
        CLR     FACSGN
        LDA     FPJ
        BNE     fpvf3
        JSR     FPZERO
        LBRA    fpvf8
fpvf3   LDX     FPTOP           ; the bytes in use to the top of FAC
        LDY     #FACM
fpvf4   LDA     ,X+
        STA     ,Y+
        CMPX    #FPP+8
        BNE     fpvf4
        PSHS    Y               ; the end of them
fpvf5   CMPY    #FACM+8
        BEQ     fpvf6
        CLR     ,Y+
        BRA     fpvf5
fpvf6   LDD     FPTOP           ; 64 bits less the bytes not in use
        SUBD    #FPP
        LSLB
        LSLB
        LSLB
        NEGB
        ADDB    #$C0
        STB     FACEXP
        LDA     FACM            ; the leading zeros: a multiplier 2^n
        LDB     #1
fpvf6a  TSTA
        BMI     fpvf6b
        LSLA
        LSLB
        DEC     FACEXP
        BRA     fpvf6a
fpvf6b  PULS    X
        CMPB    #1
        BEQ     fpvf7a
        STB     FPBJ            ; every byte in use shifted by one MUL
        CLR     FPCAR
fpvf6c  LDA     ,-X
        LDB     FPBJ
        MUL
        ORB     FPCAR
        STB     ,X
        STA     FPCAR
        CMPX    #FACM
        BNE     fpvf6c
fpvf7a  JSR     FPRND
        LDD     FPE10
        BPL     fpvf7b
        CMPD    #-10
        BLT     fpvf7b
        LDA     ,S
        CMPA    #4
        BNE     fpvf7b
        JSR     FCOPYA          ; a single of 1 to 10 decimals: 10^-k to
        LDB     FPE10+1         ; 40 bits is enough, and FMUL's rows then
        NEGB                    ; stop at its fifth byte
        JSR     fpn10x
        JSR     FLDD
        LDA     #6
        STA     FPTYPE
        JSR     FPRND
        LDA     #8
        STA     FPTYPE
        JSR     FMUL
        BRA     fpvf8
fpvf7b  LDD     FPE10
        JSR     fpmul10
fpvf8   LDB     ,S
        STB     FPTYPE
        JSR     FPRND
        LDA     FPFLG
        BPL     fpvf2
        JSR     FNEG
fpvf2   PULS    B,X
        LBRA    fpvout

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

* FAC <- the 10 bytes at X (an accumulator's image); ARG <- them; and
* the 10 bytes at X <- FAC. X and Y are left moved.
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

* FAC (positive, FPTMP holding it as well) <- N, the integer of exactly
* FPNDIG digits nearest to it times 10^s, big-endian at FACM+1..7; FPTOP
* <- s. FPTYPE must be 8.
fpscl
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
        LDA     #3              ; tries, on the stack: FMUL uses FPJ
        PSHS    A
fps3    LDX     #FPTMP
        JSR     fpsget
        CLR     FACSGN
        LDD     FPTOP
        JSR     fpmul10
        BSR     fpround
        DEC     ,S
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
fps5    PULS    A,PC

* FACM+1..7 <- FAC + .5 as an integer (FAC below 2^56): twice FAC
* truncated, one more, halved.
fpround LDA     #$BF            ; bits to drop from twice FAC
        SUBA    FACEXP
        CMPA    #64
        LBHS    FPZERO          ; below .5
        LDY     #FACM
        JSR     fpshr
        LDX     #FACM+8
fprou1  INC     ,-X
        BEQ     fprou1
        LDX     #FACM
        LDB     #8
        ANDCC   #$FE
fprou2  ROR     ,X+
        DECB
        BNE     fprou2
        RTS

* FPP <- the FPNDIG digits of N (FACM+1..7), the highest first; X after
* them. N keeps to 3 bytes up to 7 digits.
fpdig   LDY     #FPP
        STY     FPE16
        LDB     FPNDIG
        DECB
        STB     FPJ
        BEQ     fpdg9
fpdg1   LDB     FPJ
        LBSR    fpsent          ; X: the end of 10^k
        LDA     #'0'-1
        STA     FPCAR
        LDB     FPJ
        CMPB    #7
        BHS     fpdg4
fpdg2   INC     FPCAR           ; N below 10^7: three bytes, two in D
        LDD     FACM+6
        SUBD    -2,X
        STD     FACM+6
        LDA     FACM+5
        SBCA    -3,X
        STA     FACM+5
        BCC     fpdg2
        LDD     FACM+6
        ADDD    -2,X
        STD     FACM+6
        LDA     FACM+5
        ADCA    -3,X
        STA     FACM+5
        BRA     fpdg8
fpdg4   INC     FPCAR           ; seven bytes
        PSHS    X
        LDY     #FACM+8
        LDB     #7
        ANDCC   #$FE
fpdg5   LDA     ,-Y
        SBCA    ,-X
        STA     ,Y
        DECB
        BNE     fpdg5
        PULS    X
        BCC     fpdg4
        LDY     #FACM+8
        LDB     #7
        ANDCC   #$FE
fpdg6   LDA     ,-Y
        ADCA    ,-X
        STA     ,Y
        DECB
        BNE     fpdg6
fpdg8   LDY     FPE16
        LDA     FPCAR
        STA     ,Y+
        STY     FPE16
        DEC     FPJ
        BNE     fpdg1
fpdg9   LDY     FPE16
        LDA     FACM+7
        ADDA    #'0'
        STA     ,Y+
        TFR     Y,X
        RTS

* ---- FSTR ---------------------------------------------------------------
* FPNDIG digits (7 single, 16 double): the number times 10^s rounded to
* an integer N of exactly that many digits (s guessed from the binary
* exponent, then put right by one if N comes out a digit long or short).
* FPTOP holds s, FPJ the count of digits kept, FPE10 the decimal exponent
* of the first digit. FAC comes back as it was.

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
        LBSR    fpscl
        LBSR    fpdig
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


* ---- FUSING -------------------------------------------------------------
* PRINT USING's number field: FAC (in precision FPTYPE) -> zero-terminated
* text at X (32 bytes at least), as the field record at Y asks; X kept,
* FAC given back. The record (FUPOS, FUDIG, FUFLG offsets) and its flags
* are described at the top of fp.asm. A number too wide for the field
* gets a "%" before it and the width it needs. The frame: the record at
* 0-2, the sign at 3 ($80 negative), the integer digits at 4, where they
* start at 5-6.

FUSING  PSHS    U,X
        LEAU    ,X
        LEAS    -7,S
        LDD     ,Y
        STD     ,S
        LDA     2,Y
        STA     2,S
        LDA     FPTYPE
        STA     FPSAV
        LDA     FACSGN
        ANDA    #$80
        TST     FACEXP
        BNE     fpu1
        CLRA
fpu1    STA     3,S
        LDX     #FPTMP
        LBSR    fpfacx
        LDA     #8
        STA     FPTYPE
        CLR     FACSGN
        LDA     2,S
        BITA    #FUEXP
        LBNE    fpuexp
        LDA     1,S             ; digits after the point: 15 at most
        CMPA    #15
        BLS     fpu2
        LDA     #15
        STA     1,S
fpu2    TFR     A,B
        CLRA
        JSR     fpmul10
        LDA     FACEXP          ; 2^53 or more: more than 16 digits
        CMPA    #$B5
        LBHI    fpuovf
        JSR     fpround
        LDA     #16
        STA     FPNDIG
        JSR     fpdig
        LDB     #16             ; the integer digits: after the leading zeros
        SUBB    1,S
        LDX     #FPP
        ABX
        PSHS    X
        LDX     #FPP
fpu3    CMPX    ,S
        BEQ     fpu4
        LDA     ,X
        CMPA    #'0'
        BNE     fpu4
        LEAX    1,X
        BRA     fpu3
fpu4    TFR     X,D
        SUBD    ,S++
        NEGB
        STB     4,S
        BNE     fpu5
        BSR     fpuspos         ; no integer digit: "0" where there is room
        ADDB    #1
        CMPB    ,S
        BHI     fpu5
        LEAX    -1,X
        INC     4,S
fpu5    STX     5,S
        BSR     fpuspos         ; the width: digits, commas, sign, $
        ADDB    4,S
        LDA     2,S
        BITA    #FUCOMMA
        BEQ     fpu6
        LDA     4,S
        BEQ     fpu6
        DECA
fpu5a   SUBA    #3
        BLO     fpu6
        INCB
        BRA     fpu5a
fpu6    NEGB
        ADDB    ,S              ; the padding
        BPL     fpu7
        LDA     #'%'
        STA     ,U+
        CLRB
fpu7    LDA     #' '
        PSHS    B
        LDB     3,S
        BITB    #FUSTAR
        PULS    B
        BEQ     fpu7a
        LDA     #'*'
fpu7a   TSTB
        BEQ     fpu8
        STA     ,U+
        DECB
        BRA     fpu7a
fpu8    BSR     fpulead
        LDA     2,S
        BITA    #FUDOLLAR
        BEQ     fpu9
        LDA     #'$'
        STA     ,U+
fpu9    LDX     5,S
        LDB     4,S
        BEQ     fpu11
fpu10   LDA     ,X+
        STA     ,U+
        DECB
        BEQ     fpu11
        LDA     2,S
        BITA    #FUCOMMA
        BEQ     fpu10
        CLRA                    ; a comma where 3, 6, ... digits remain
        PSHS    B
fpu10a  SUBB    #3
        BHI     fpu10a
        PULS    B
        BNE     fpu10
        LDA     #','
        STA     ,U+
        BRA     fpu10
fpu11   LDB     #16
        SUBB    1,S
        LDX     #FPP
        ABX
        BSR     fpufrac
        LBRA    fpudone

* B <- the field's places that sign and $ take from the integer digits.
fpuspos CLRB
        LDA     4,S             ; the frame is 2 bytes up
        BITA    #FUDOLLAR
        BEQ     fpusp1
        INCB
fpusp1  BITA    #FUPLUS+FUTPLUS+FUTMINUS
        BNE     fpusp2
        TST     5,S
        BPL     fpusp2
        INCB
fpusp2  RTS

* The sign before the number: with "+" always, without any sign flag a
* "-" for a negative number.
fpulead LDA     4,S
        BITA    #FUPLUS
        BNE     fpul1
        BITA    #FUTPLUS+FUTMINUS
        BNE     fpul9
        TST     5,S
        BPL     fpul9
        LDA     #'-'
        BRA     fpul2
fpul1   LDA     #'+'
        TST     5,S
        BPL     fpul2
        LDA     #'-'
fpul2   STA     ,U+
fpul9   RTS

* The point and the digits after it (X), when the field has them.
fpufrac LDB     3,S
        LDA     4,S
        BMI     fpuf1
        TSTB
        BEQ     fpuf9
fpuf1   LDA     #'.'
        STA     ,U+
        TSTB
        BEQ     fpuf9
fpuf2   LDA     ,X+
        STA     ,U+
        DECB
        BNE     fpuf2
fpuf9   RTS

* "^^^^": the integer places all filled (one kept for the sign unless the
* field has a sign of its own), the exponent after.
fpuexp  LDA     ,S
        LDB     2,S
        BITB    #FUPLUS+FUTPLUS+FUTMINUS
        BNE     fpue1
        DECA
        BPL     fpue1
        CLRA
fpue1   STA     4,S
        ADDA    1,S
        BNE     fpue2
        INCA                    ; one digit at least
        INC     4,S
fpue2   CMPA    #16
        BLS     fpue3
        LDA     #16
fpue3   STA     FPNDIG
        LDX     #FPP
        LDB     FPNDIG
        LDA     #'0'
fpue4   STA     ,X+
        DECB
        BNE     fpue4
        CLR     FPE10
        LDA     FACEXP
        BEQ     fpue5
        JSR     fpscl
        JSR     fpdig
        LDB     FPNDIG
        DECB
        CLRA
        SUBD    FPTOP
        INCB                    ; the exponent: the first digit's, less the
        SUBB    4,S             ; places before the point less one
        STB     FPE10
fpue5   LDB     2,S
        BITB    #FUPLUS+FUTPLUS+FUTMINUS
        BEQ     fpue5a
        BSR     fpulead
        BRA     fpue6
fpue5a  LDA     #' '            ; the place kept for the sign
        TST     3,S
        BPL     fpue5b
        LDA     #'-'
fpue5b  STA     ,U+
fpue6
        LDX     #FPP
        LDB     4,S
        BEQ     fpue8
fpue7   LDA     ,X+
        STA     ,U+
        DECB
        BNE     fpue7
fpue8   BSR     fpufrac
        LDA     #'E'
        STA     ,U+
        LDA     #'+'
        LDB     FPE10
        BPL     fpue9
        LDA     #'-'
        NEGB
fpue9   STA     ,U+
        LDA     #'0'-1
fpue9a  INCA
        SUBB    #10
        BHS     fpue9a
        ADDB    #10+'0'
        STD     ,U++
        BRA     fpudone

* Too wide to print in the field: "%" and the number as PRINT has it.
fpuovf  LDX     #FPTMP
        LBSR    fpsget
        LDA     FPSAV
        STA     FPTYPE
        LDA     #'%'
        STA     ,U+
        TFR     U,X
        JSR     FSTR
        LDA     ,U
        CMPA    #' '
        BNE     fpuo2
fpuo1   LDA     1,U             ; the space before a positive number goes
        STA     ,U+
        BNE     fpuo1
        LEAU    -1,U
fpuo2   LDA     ,U+
        BNE     fpuo2
        LEAU    -1,U
        BRA     fpuend

* The sign after the number, for the fields that ask for it.
fpudone LDA     2,S
        BITA    #FUTPLUS+FUTMINUS
        BEQ     fpuend
        LDB     #'-'
        TST     3,S
        BMI     fpud1
        LDB     #'+'
        BITA    #FUTPLUS
        BNE     fpud1
        LDB     #' '
fpud1   STB     ,U+
fpuend  CLR     ,U
        LDX     #FPTMP
        LBSR    fpsget
        LDA     FPSAV
        STA     FPTYPE
        LEAS    7,S
        PULS    X,U,PC
