* Free BASIC floating-point package: BASIC's numeric functions, INT, FIX,
* RND, SQR, LOG, EXP, SIN, COS, TAN, ATN and the power operator. Included
* by fp.asm; called by the interpreter's function and operator code.
*
* Each works in FPTYPE precision with a series cut to that precision's
* length (single takes the tail of each table). Where an argument is
* reduced against a constant (SIN's quadrant, EXP's power of two) the
* reduction runs in double whatever FPTYPE says, so that a large
* argument keeps its last bits. Temporaries live on the S stack.

* ---- Constants and helpers -------------------------------------------------

fpone   FCB     $81,$00,$00,$00         ; 1
fphlf   FCB     $80,$00,$00,$00         ; .5
fpsq1   FCB     $80,$2A,$AA,$AB         ; 2/3: SQR's first guess is
fpsq2   FCB     $7F,$35,$3F,$7D         ; .354 + 2/3 m, within 2.1%

* ARG <- 1 / .5.
fparg1  LEAX    fpone,PCR
        JMP     ALDF
fpargh  LEAX    fphlf,PCR
        JMP     ALDF

* FAC <- FAC x / + the double constant at X, the constant rounded to
* FPTYPE first (a single would otherwise use it truncated).
fpmulc  JSR     FCOPYA
        JSR     FLDD
        JSR     FPRND
        JMP     FMUL
fpaddc  JSR     FCOPYA
        JSR     FLDD
        JSR     FPRND
        JMP     FADD

* FAC <- P(FAC) by Horner's rule, X the table: the number of terms in
* double, in single, then the coefficients (doubles) from the highest
* power down. A says which length to take (4 or 8): a single takes the
* last ones only.
fppoly  PSHS    U,A
        LEAS    -11,S
        TFR     X,U
        LEAX    ,S
        JSR     fpfacx
        LDA     ,U
        LDB     1,U
        LEAU    2,U
        STA     10,S
        LDA     11,S
        CMPA    #8
        BEQ     fppol1
        STB     10,S
        LDA     -2,U
        PSHS    B
        SUBA    ,S+
        LDB     #8
        MUL
        LEAU    D,U
fppol1  LEAX    ,U
        JSR     FLDD
        LEAU    8,U
        DEC     10,S
        BEQ     fppol3
fppol2  LEAX    ,S
        JSR     fpxarg
        JSR     FMUL
        LEAX    ,U
        JSR     ALDD
        JSR     FADD
        LEAU    8,U
        DEC     10,S
        BNE     fppol2
fppol3  LEAS    12,S
        PULS    U,PC

* Truncate FAC toward 0 in FPTYPE; B <- non-zero when a fraction went.
fpfix   CLRB
        LDA     FACEXP
        CMPA    #$80
        BHI     fpfx1
        TSTA
        BEQ     fpfx9
        JSR     FPZERO
        LDB     #1
fpfx9   RTS
fpfx1   SUBA    #$80            ; the integer bits
        LDB     FPTYPE
        DECB
        LSLB
        LSLB
        LSLB
        PSHS    B
        CMPA    ,S+
        BHS     fpfx8           ; no fraction bits in this precision
        CLR     FPQB
        TFR     A,B
        LSRB
        LSRB
        LSRB
        LDX     #FACM
        ABX
        ANDA    #7
        LDB     #$FF
fpfx2   TSTA
        BEQ     fpfx3
        LSRB
        DECA
        BRA     fpfx2
fpfx3   PSHS    B               ; the fraction's bits of the first byte
        ANDB    ,X
        BEQ     fpfx4
        INC     FPQB
fpfx4   PULS    B
        COMB
        ANDB    ,X
        STB     ,X+
fpfx5   CMPX    #FACM+8
        BEQ     fpfx7
        LDA     ,X
        BEQ     fpfx6
        INC     FPQB
fpfx6   CLR     ,X+
        BRA     fpfx5
fpfx7   LDB     FPQB
        RTS
fpfx8   CLRB
        RTS

FFIX    BRA     fpfix

* FLOOR: truncated, one further down for a negative number with a
* fraction.
FINT    LDA     FACSGN
        PSHS    A
        BSR     fpfix
        PULS    A
        TSTB
        BEQ     fpint9
        TSTA
        BPL     fpint9
        CLR     FACSGN
        LBSR    fparg1
        JSR     FADD
        LDA     #$80
        STA     FACSGN
fpint9  RTS

* B <- an integral FAC modulo 4 (FAC is lost; FPTYPE 8).
fpq4    CLRB
        LDA     FACEXP
        CMPA    #$80
        BLS     fpq49
        CMPA    #$C0
        BHS     fpq49
        NEGA
        ADDA    #$C0
        LDY     #FACM
        JSR     fpshr
        LDB     FACM+7
        TST     FACSGN
        BPL     fpq48
        NEGB
fpq48   ANDB    #3
fpq49   RTS

* ---- RND ----------------------------------------------------------------
* A 32-bit linear congruential generator, seed x 1664525 + 1013904223;
* the number is the seed's top 24 bits as a fraction.

FRND    LDA     FACEXP
        BEQ     fprn9
        LDA     FACSGN
        LBPL    fprn1
        LDD     FACEXP          ; a negative argument is the new seed
        STD     FPSEED
        LDD     FACM+1
        STD     FPSEED+2
fprn1  LDB     #$0D            ; 1664525 = $19660D, a byte at a time
        BSR     fprm
        LDD     FPP
        STD     FPP+4
        LDD     FPP+2
        STD     FPP+6
        LDB     #$66
        BSR     fprm
        LDD     FPP+5
        ADDD    FPP+2
        STD     FPP+5
        LDA     FPP+4
        ADCA    FPP+1
        STA     FPP+4
        LDB     #$19
        BSR     fprm
        LDD     FPP+4
        ADDD    FPP+2
        STD     FPP+4
        LDD     FPP+6
        ADDD    #$F35F
        STD     FPSEED+2
        LDD     FPP+4
        ADCB    #$6E
        ADCA    #$3C
        STD     FPSEED
        LDA     FPTYPE
        PSHS    A
        LDA     #4
        STA     FPTYPE
        LDD     FPSEED
        STD     FACM
        LDA     FPSEED+2
        CLRB
        STD     FACM+2
        CLRA
        STD     FACM+4
        STD     FACM+6
        STA     FACSGN
        LDA     #$80
        STA     FACEXP
        JSR     FPNORM
        JSR     FPRND
        PULS    A
        STA     FPTYPE
        LDX     #FPLAST
        JMP     FSTF
fprn9  LDX     #FPLAST
        JMP     FLDF

* FPP+0..3 <- the seed x B, modulo 2^32.
fprm    STB     FPBJ
        CLR     FPCAR
        LDX     #FPSEED+4
        LDY     #FPP+4
fprm1   LDA     ,-X
        LDB     FPBJ
        MUL
        ADDB    FPCAR
        ADCA    #0
        STB     ,-Y
        STA     FPCAR
        CMPX    #FPSEED
        BNE     fprm1
        RTS

* ---- SQR ----------------------------------------------------------------
* Newton's g <- (g + a/g) / 2 from a linear first guess: three steps in
* single, then two more in double when FPTYPE asks for it.

FSQR    LDA     FACEXP
        BEQ     fpsq9
        TST     FACSGN
        LBMI    fperr5
        PSHS    U
        LDB     FPTYPE
        PSHS    B
        LEAS    -11,S           ; a at 0, the step count at 10
        LEAX    ,S
        JSR     fpfacx
        LDA     #4
        STA     FPTYPE
        LDA     FACEXP          ; a = m 2^e: m or m/2, the exponent made even
        SUBA    #$80
        LDB     #$80
        BITA    #1
        BEQ     fpsq1a
        LDB     #$7F
        INCA
fpsq1a  STB     FACEXP
        ASRA
        PSHS    A
        LEAX    fpsq1,PCR
        JSR     ALDF
        JSR     FMUL
        LEAX    fpsq2,PCR
        JSR     ALDF
        JSR     FADD
        PULS    A
        ADDA    FACEXP
        STA     FACEXP
        LDA     #3
fpsq2a  STA     10,S
fpsq3   JSR     FCOPYA
        LEAX    ,S
        JSR     fpsget
        JSR     FDIV
        JSR     FADD
        DEC     FACEXP
        DEC     10,S
        BNE     fpsq3
        LDA     11,S
        CMPA    FPTYPE
        BEQ     fpsq4
        STA     FPTYPE
        LDA     #2
        BRA     fpsq2a
fpsq4   LEAS    12,S
        PULS    U
fpsq9   RTS

* ---- EXP and LOG -----------------------------------------------------------

* e^x = 2^n e^r, n the nearest integer to x / ln 2, r = x - n ln 2 (ln 2
* in two parts, the first short enough for n x it to be exact).
FEXP    LDA     FACEXP
        CMPA    #$87
        BLS     fpex1
        TST     FACSGN          ; 128 or more away from 0
        LBPL    fperr6
        JMP     FPZERO
fpex1   PSHS    U
        LDB     FPTYPE
        PSHS    B
        LEAS    -22,S           ; x at 0, n at 10, n as an integer at 20
        LDA     #8
        STA     FPTYPE
        LEAX    ,S
        JSR     fpfacx
        LEAX    fpl2e,PCR
        JSR     ALDD
        JSR     FMUL
        JSR     fpargh
        JSR     FADD
        JSR     FINT
        LEAX    10,S
        JSR     fpfacx
        JSR     FF2INTT
        STD     20,S
        LEAX    fpln2a,PCR
        BSR     fpex8
        LEAX    fpln2b,PCR
        BSR     fpex8
        LDA     22,S
        STA     FPTYPE
        JSR     FPRND
        LEAX    fpexpp,PCR
        LDA     FPTYPE
        JSR     fppoly
        LDB     FACEXP
        CLRA
        ADDD    20,S
        LEAS    23,S
        PULS    U
        STD     FPE16
        JMP     fpsetx
* x <- x - n c, c the double at X (the frame is 2 bytes up).
fpex8   JSR     ALDD
        LEAX    12,S
        JSR     fpsget
        JSR     FMUL
        JSR     FCOPYA
        LEAX    2,S
        JSR     fpsget
        JSR     FSUB
        LEAX    2,S
        JMP     fpfacx

* ln x = e ln 2 + ln m, m in [.707, 1.414); ln m = 2 atanh s, s = (m-1)/(m+1).
FLOG    LDB     FPTYPE
* The same with B the precision whose series length to take.
fplogn  LDA     FACEXP
        LBEQ    fperr5
        TST     FACSGN
        LBMI    fperr5
        PSHS    U
        PSHS    B
        LEAS    -22,S           ; m at 0, m+1 at 10, e at 20, B at 22
        SUBA    #$80
        TFR     A,B
        SEX
        STD     20,S
        LDA     #$80
        STA     FACEXP
        LEAX    fpsqh,PCR
        JSR     ALDD
        JSR     FCMP
        BPL     fplg1
        INC     FACEXP
        LDD     20,S
        SUBD    #1
        STD     20,S
fplg1   LEAX    ,S
        JSR     fpfacx
        JSR     fparg1
        JSR     FADD
        LEAX    10,S
        JSR     fpfacx
        LEAX    ,S
        JSR     fpsget
        JSR     fparg1
        JSR     FSUB
        LEAX    10,S
        JSR     fpxarg
        JSR     FDIV
        LEAX    ,S              ; s
        JSR     fpfacx
        JSR     FCOPYA
        JSR     FMUL
        LEAX    fplogp,PCR
        LDA     22,S
        JSR     fppoly
        LEAX    ,S
        JSR     fpxarg
        JSR     FMUL
        LEAX    ,S
        JSR     fpfacx
        LDD     20,S
        JSR     FINT2F
        LEAX    fpln2,PCR
        JSR     fpmulc
        LEAX    ,S
        JSR     fpxarg
        JSR     FADD
        LEAS    23,S
        PULS    U,PC

* ---- SIN, COS, TAN ------------------------------------------------------------

* FAC <- r = x - q pi/2, q the nearest integer to x / (pi/2), worked out
* in double and rounded to FPTYPE; B <- q modulo 4.
fpred   LDA     FPTYPE
        PSHS    A
        LEAS    -21,S           ; q mod 4 at 0, x at 1, q at 11
        LDA     #8
        STA     FPTYPE
        LEAX    1,S
        JSR     fpfacx
        LEAX    fpc2pi,PCR
        JSR     ALDD
        JSR     FMUL
        JSR     fpargh
        JSR     FADD
        JSR     FINT
        LEAX    11,S
        JSR     fpfacx
        JSR     fpq4
        STB     ,S
        LEAX    fppi2a,PCR
        BSR     fprd8
        LEAX    fppi2b,PCR
        BSR     fprd8
        PULS    B
        LEAS    20,S
        PULS    A
        STA     FPTYPE
        PSHS    B
        JSR     FPRND
        PULS    B,PC
* x <- x - q c (the frame is 2 bytes up).
fprd8   JSR     ALDD
        LEAX    13,S
        JSR     fpsget
        JSR     FMUL
        JSR     FCOPYA
        LEAX    3,S
        JSR     fpsget
        JSR     FSUB
        LEAX    3,S
        JMP     fpfacx

* sin r and cos r for |r| <= pi/4.
fpsinr  LEAS    -10,S
        LEAX    ,S
        JSR     fpfacx
        JSR     FCOPYA
        JSR     FMUL
        LEAX    fpsinp,PCR
        LDA     FPTYPE
        JSR     fppoly
        LEAX    ,S
        JSR     fpxarg
        LEAS    10,S
        JMP     FMUL
fpcosr  JSR     FCOPYA
        JSR     FMUL
        LEAX    fpcosp,PCR
        LDA     FPTYPE
        JMP     fppoly

FCOS    LDB     #1
        BRA     fpsin1
FSIN    CLRB
fpsin1  PSHS    B
        LBSR    fpred
        ADDB    ,S+
        PSHS    B
        BITB    #1
        BNE     fpsin2
        BSR     fpsinr
        BRA     fpsin3
fpsin2  BSR     fpcosr
fpsin3  PULS    B
        BITB    #2
        LBNE    FNEG
        RTS

* tan: sin r / cos r, or -cos r / sin r in the odd quadrants.
FTAN    LBSR    fpred
        LEAS    -21,S           ; the quadrant at 0, r at 1, sin r at 11
        STB     ,S
        LEAX    1,S
        JSR     fpfacx
        BSR     fpsinr
        LEAX    11,S
        JSR     fpfacx
        LEAX    1,S
        JSR     fpsget
        BSR     fpcosr
        LDA     ,S
        BITA    #1
        BNE     fptan1
        LEAX    11,S            ; even: sin / cos
        JSR     fpxarg
        JSR     FSWAP
        BRA     fptan2
fptan1  LEAX    11,S            ; odd: -cos / sin
        JSR     fpxarg
        JSR     FNEG
fptan2  LEAS    21,S
        JMP     FDIV

* ---- ATN ----------------------------------------------------------------------
* |x| > 1: pi/2 - atn(1/x); then above tan(pi/12): pi/6 + atn((x sqrt 3 - 1) /
* (x + sqrt 3)); then the series.

FATN    LDA     FACEXP
        LBEQ    fpat9
        PSHS    U
        LEAS    -21,S           ; the steps taken at 0, x at 1, x + sqrt 3 at 11
        LDA     FACSGN
        ANDA    #$80
        STA     ,S
        CLR     FACSGN
        JSR     fparg1
        JSR     FCMP
        BLE     fpat1
        JSR     FSWAP
        JSR     FDIV
        INC     ,S
fpat1   LEAX    fptn12,PCR
        JSR     ALDD
        JSR     FCMP
        BLE     fpat2
        LEAX    1,S
        JSR     fpfacx
        LEAX    fpsqr3,PCR
        JSR     fpaddc
        LEAX    11,S
        JSR     fpfacx
        LEAX    1,S
        JSR     fpsget
        LEAX    fpsqr3,PCR
        JSR     fpmulc
        JSR     fparg1
        JSR     FSUB
        LEAX    11,S
        JSR     fpxarg
        JSR     FDIV
        LDA     ,S
        ORA     #2
        STA     ,S
fpat2   LEAX    1,S
        JSR     fpfacx
        JSR     FCOPYA
        JSR     FMUL
        LEAX    fpatnp,PCR
        LDA     FPTYPE
        JSR     fppoly
        LEAX    1,S
        JSR     fpxarg
        JSR     FMUL
        LDA     ,S
        BITA    #2
        BEQ     fpat3
        LEAX    fppi6,PCR
        JSR     fpaddc
fpat3   LDA     ,S
        BITA    #1
        BEQ     fpat4
        JSR     FNEG
        LEAX    fppi2,PCR
        JSR     fpaddc
fpat4   LDA     ,S
        BPL     fpat5
        JSR     FNEG
fpat5   LEAS    21,S
        PULS    U
fpat9   RTS

* ---- Powers ---------------------------------------------------------------------
* An integral power below 32768 by squaring and multiplying (exact where
* the products are); any other as e^(y ln |x|), the logarithm and the
* product in double (the logarithm's series only as long as the result's
* precision needs). A negative x takes an integral power only.

FPOW    LDA     ARGEXP
        BNE     fppw1
        LBSR    fpw1x           ; x^0 = 1, 0^0 too
        JMP     fpa2f
fppw1   LDA     FACEXP
        BNE     fppw2
        TST     ARGSGN
        LBMI    fperr11
        RTS
fppw2   PSHS    U
        LDB     FPTYPE
        PSHS    B
        LEAS    -23,S           ; x at 0, y at 10, |y| at 20, the sign at 22
        CLR     22,S
        LEAX    ,S
        JSR     fpfacx
        JSR     FSWAP
        LEAX    10,S
        JSR     fpfacx
        JSR     fpfix           ; an integer?
        TSTB
        LBNE    fppw5
        LDA     FACEXP
        CMPA    #$8F
        BHI     fppw4
        JSR     FF2INTT
        TSTA
        BPL     fppw3
        COMA
        COMB
        ADDD    #1
        INC     22,S            ; negative: 1 / x^-y at the end
fppw3   STD     20,S
        LBSR    fpw1x           ; the product, kept at 10
        JSR     fpa2f
        LEAX    10,S
        JSR     fpfacx
fppw3a  LSR     20,S
        ROR     21,S
        BCC     fppw3b
        LEAX    10,S
        JSR     fpsget
        LEAX    ,S
        JSR     fpxarg
        JSR     FMUL
        LEAX    10,S
        JSR     fpfacx
fppw3b  LDD     20,S
        BEQ     fppw3c
        LEAX    ,S              ; x squared
        JSR     fpsget
        JSR     FCOPYA
        JSR     FMUL
        LEAX    ,S
        JSR     fpfacx
        BRA     fppw3a
fppw3c  LEAX    10,S
        JSR     fpsget
        LDA     22,S
        BEQ     fppw9
        JSR     FCOPYA
        BSR     fpw1x
        JSR     fpa2f
        LEAX    10,S
        JSR     fpxarg
        JSR     FDIV
        BRA     fppw9
fppw4   LDA     #8              ; a large integer: odd or even
        STA     FPTYPE
        JSR     fpq4
        LDA     9,S
        BPL     fppw7
        ANDB    #1
        BEQ     fppw7
        LDA     #$80
        STA     22,S
        BRA     fppw7
fppw5   LDA     9,S             ; a fraction in y: x must not be negative
        LBMI    fperr5
fppw7   LDA     #8
        STA     FPTYPE
        LEAX    ,S
        JSR     fpsget
        CLR     FACSGN
        LDB     23,S            ; in double, its series as long as y's
        JSR     fplogn          ; precision needs it
        LEAX    10,S
        JSR     fpxarg
        JSR     FMUL
        LDA     23,S
        STA     FPTYPE
        JSR     FEXP
        LDA     22,S
        BPL     fppw9
        JSR     FNEG
fppw9   LEAS    23,S
        PULS    B
        STB     FPTYPE
        PULS    U,PC
* ARG <- 1 (X changes).
fpw1x   LEAX    fpone,PCR
        JMP     ALDF

* ---- Tables -------------------------------------------------------------
fpc2pi  FCB     $80,$22,$F9,$83,$6E,$4E,$44,$15  ; 2/pi
fppi2a  FCB     $81,$49,$0F,$DB,$00,$00,$00,$00  ; pi/2, its first 24 bits
fppi2b  FCB     $68,$BB,$BD,$2E,$7B,$96,$76,$73  ; pi/2, the rest
fppi2   FCB     $81,$49,$0F,$DA,$A2,$21,$68,$C2  ; pi/2
fppi6   FCB     $80,$06,$0A,$91,$C1,$6B,$9B,$2C  ; pi/6
fpsqr3  FCB     $81,$5D,$B3,$D7,$42,$C2,$65,$54  ; sqrt 3
fpln2   FCB     $80,$31,$72,$17,$F7,$D1,$CF,$7A  ; ln 2
fpln2a  FCB     $80,$31,$72,$17,$F8,$00,$00,$00  ; ln 2, its first 32 bits
fpln2b  FCB     $5E,$B8,$C2,$19,$50,$D8,$71,$32  ; ln 2, the rest
fpl2e   FCB     $81,$38,$AA,$3B,$29,$5C,$17,$F1  ; 1/ln 2
fpsqh   FCB     $80,$35,$04,$F3,$33,$F9,$DE,$65  ; sqrt .5
fptn12  FCB     $7F,$09,$30,$A2,$F4,$F6,$6A,$B2  ; tan(pi/12)
* sin r / r in r^2: (-1)^k/(2k+1)!
fpsinp  FCB     9,5
        FCB     $50,$4A,$96,$3B,$81,$85,$6A,$53
        FCB     $58,$D7,$3F,$9F,$39,$9D,$C0,$F9
        FCB     $60,$30,$92,$30,$9D,$43,$68,$4C
        FCB     $67,$D7,$32,$2B,$3F,$AA,$27,$1C
        FCB     $6E,$38,$EF,$1D,$2A,$B6,$39,$9C
        FCB     $74,$D0,$0D,$00,$D0,$0D,$00,$D0
        FCB     $7A,$08,$88,$88,$88,$88,$88,$89
        FCB     $7E,$AA,$AA,$AA,$AA,$AA,$AA,$AB
        FCB     $81,$00,$00,$00,$00,$00,$00,$00
* cos r in r^2: (-1)^k/(2k)!
fpcosp  FCB     9,6
        FCB     $54,$57,$3F,$9F,$39,$9D,$C0,$F9
        FCB     $5C,$C9,$CB,$A5,$46,$03,$E4,$E9
        FCB     $64,$0F,$76,$C7,$7F,$C6,$C4,$BE
        FCB     $6B,$93,$F2,$7D,$BB,$C4,$FA,$E4
        FCB     $71,$50,$0D,$00,$D0,$0D,$00,$D0
        FCB     $77,$B6,$0B,$60,$B6,$0B,$60,$B6
        FCB     $7C,$2A,$AA,$AA,$AA,$AA,$AA,$AB
        FCB     $80,$80,$00,$00,$00,$00,$00,$00
        FCB     $81,$00,$00,$00,$00,$00,$00,$00
* exp r: 1/k!
fpexpp  FCB     14,8
        FCB     $60,$30,$92,$30,$9D,$43,$68,$4C
        FCB     $64,$0F,$76,$C7,$7F,$C6,$C4,$BE
        FCB     $67,$57,$32,$2B,$3F,$AA,$27,$1C
        FCB     $6B,$13,$F2,$7D,$BB,$C4,$FA,$E4
        FCB     $6E,$38,$EF,$1D,$2A,$B6,$39,$9C
        FCB     $71,$50,$0D,$00,$D0,$0D,$00,$D0
        FCB     $74,$50,$0D,$00,$D0,$0D,$00,$D0
        FCB     $77,$36,$0B,$60,$B6,$0B,$60,$B6
        FCB     $7A,$08,$88,$88,$88,$88,$88,$89
        FCB     $7C,$2A,$AA,$AA,$AA,$AA,$AA,$AB
        FCB     $7E,$2A,$AA,$AA,$AA,$AA,$AA,$AB
        FCB     $80,$00,$00,$00,$00,$00,$00,$00
        FCB     $81,$00,$00,$00,$00,$00,$00,$00
        FCB     $81,$00,$00,$00,$00,$00,$00,$00
* ln m = s P(s^2), s = (m-1)/(m+1): 2/(2k+1)
fplogp  FCB     11,5
        FCB     $7D,$43,$0C,$30,$C3,$0C,$30,$C3
        FCB     $7D,$57,$94,$35,$E5,$0D,$79,$43
        FCB     $7D,$70,$F0,$F0,$F0,$F0,$F0,$F1
        FCB     $7E,$08,$88,$88,$88,$88,$88,$89
        FCB     $7E,$1D,$89,$D8,$9D,$89,$D8,$9E
        FCB     $7E,$3A,$2E,$8B,$A2,$E8,$BA,$2F
        FCB     $7E,$63,$8E,$38,$E3,$8E,$38,$E4
        FCB     $7F,$12,$49,$24,$92,$49,$24,$92
        FCB     $7F,$4C,$CC,$CC,$CC,$CC,$CC,$CD
        FCB     $80,$2A,$AA,$AA,$AA,$AA,$AA,$AB
        FCB     $82,$00,$00,$00,$00,$00,$00,$00
* atn x = x P(x^2): (-1)^k/(2k+1)
fpatnp  FCB     14,6
        FCB     $7C,$97,$B4,$25,$ED,$09,$7B,$42
        FCB     $7C,$23,$D7,$0A,$3D,$70,$A3,$D7
        FCB     $7C,$B2,$16,$42,$C8,$59,$0B,$21
        FCB     $7C,$43,$0C,$30,$C3,$0C,$30,$C3
        FCB     $7C,$D7,$94,$35,$E5,$0D,$79,$43
        FCB     $7C,$70,$F0,$F0,$F0,$F0,$F0,$F1
        FCB     $7D,$88,$88,$88,$88,$88,$88,$89
        FCB     $7D,$1D,$89,$D8,$9D,$89,$D8,$9E
        FCB     $7D,$BA,$2E,$8B,$A2,$E8,$BA,$2F
        FCB     $7D,$63,$8E,$38,$E3,$8E,$38,$E4
        FCB     $7E,$92,$49,$24,$92,$49,$24,$92
        FCB     $7E,$4C,$CC,$CC,$CC,$CC,$CC,$CD
        FCB     $7F,$AA,$AA,$AA,$AA,$AA,$AA,$AB
        FCB     $81,$00,$00,$00,$00,$00,$00,$00
