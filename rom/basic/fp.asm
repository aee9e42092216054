* Free BASIC floating-point package: single and double precision numbers
* for the free BASIC cartridge, written from scratch. The interpreter's
* master file INCLUDEs this file where the code is to go (no ORG here, and
* nothing depends on the address it lands at); the tests assemble it into
* a small harness of their own. It includes its variables (fp_vars.asm,
* $6100-$614F) and leaves SETDP at $61, the page its callers run in.
*
* Numbers in memory (variables, constants), Microsoft style:
*   integer  2 bytes, big-endian two's complement.
*   single   4 bytes: exponent, then 3 mantissa bytes big-endian.
*   double   8 bytes: exponent, then 7 mantissa bytes.
* The exponent is excess 128: value = 0.1mmm... (binary) x 2^(e-128), the
* mantissa in [0.5, 1); an exponent of 0 is the value 0 whatever follows.
* The mantissa's leading 1 is not stored: its place holds the sign (bit 7
* of byte 1 set = negative).
*
* The accumulators FAC and ARG hold a number unpacked: exponent, 8
* mantissa bytes with the leading 1 explicit (56 significant bits and a
* guard byte) and a sign byte (bit 7). FPTYPE (4 or 8) is the precision
* results are rounded to; it is also the count of mantissa bytes a
* routine works on, the last of them being the guard byte (byte 3 in
* single, byte 7 in double), so single precision never touches more than
* four bytes. Results leave every byte after their last significant one
* zero, so a single result may be used at once as a double.
*
* Calling: JSR with DP = $61. A routine may change A, B, X, Y and CC
* unless noted; U, S and DP are kept. Errors jump to FPERR (defined by the
* includer) with B = 5 Illegal function call, 6 Overflow or 11 Division
* by zero, and never come back. Underflow gives 0.
*
* Rounding: to nearest by the guard byte, a half rounded up in magnitude
* (the bits below the guard byte are dropped on the way).
*
* !! FVAL GIVES AN INTEGER RESULT (type 2) IN Y, not in D: B holds the
* !! type, and B is half of D, so D cannot carry both. FAC holds it too.
*
* What else a caller may count on:
*   FVAL skips spaces as it reads and leaves X on the first character
*   that is not part of the number (after any spaces before it), so a
*   type suffix or the next token is at X. "1E" reads as 1, "1.2.3" as
*   1.2 with X on the second point.
*   FSTR, FUSING: FAC comes back unchanged. FSTR writes in fixed notation
*   whenever that takes no more digits than the precision has (7 single,
*   16 double): 1E-7 prints ".0000001", 1E-8 "1E-08", 1234567 as is,
*   1E7 "1E+07"; that is Microsoft's rule.
*   FADD, FSUB, FMUL, FDIV, FPOW and the functions may change ARG; FCMP,
*   FSGN and the loads and stores change neither accumulator but the
*   one loaded. FPTYPE is given back by every routine as it was.
*   The routines use the S stack for temporaries: 100 bytes at most,
*   FPOW the deepest.

        SETDP   $61
        INCLUDE "fp_vars.asm"

* PRINT USING's field, the record FUSING reads at Y:
FUPOS   EQU     0               ; places before the point: each #, the two
*                                 of ** and of $$, each comma
FUDIG   EQU     1               ; digits after the point
FUFLG   EQU     2               ; what else the field holds:
FUCOMMA EQU     $01             ;   a comma before the point: groups of 3
FUEXP   EQU     $02             ;   ^^^^ after it: E notation
FUPLUS  EQU     $04             ;   + first: the sign always, before
FUTPLUS EQU     $08             ;   + last: the sign always, after
FUTMINUS EQU    $10             ;   - last: "-" or a space, after
FUSTAR  EQU     $20             ;   **: the field padded with "*"
FUDOLLAR EQU    $40             ;   $$: "$" just before the digits
FUPOINT EQU     $80             ;   the point itself

* ---- Errors and zero ---------------------------------------------------

fperr6  LDB     #6
        JMP     FPERR
fperr5  LDB     #5
        JMP     FPERR
fperr11 LDB     #11
        JMP     FPERR

* FAC <- 0 with every mantissa byte clear.
FPZERO  CLRA
        CLRB
        STA     FACEXP
        STA     FACSGN
        STD     FACM
        STD     FACM+2
        STD     FACM+4
        STD     FACM+6
        RTS

* ---- Loads and stores --------------------------------------------------
* The accumulator to fill is at Y: exponent 0,Y, mantissa 1-8,Y, sign 9,Y.

FLDF    LDY     #FACEXP
        BRA     fpldf
ALDF    LDY     #ARGEXP
fpldf   LDA     ,X
        STA     ,Y
        LDD     1,X
        STA     9,Y
        ORA     #$80
        STD     1,Y
        LDA     3,X
        CLRB
        STD     3,Y
        CLRA
        STD     5,Y
        STD     7,Y
        RTS

FLDD    LDY     #FACEXP
        BRA     fpldd
ALDD    LDY     #ARGEXP
fpldd   LDA     ,X
        STA     ,Y
        LDD     1,X
        STA     9,Y
        ORA     #$80
        STD     1,Y
        LDD     3,X
        STD     3,Y
        LDD     5,X
        STD     5,Y
        LDA     7,X
        CLRB
        STD     7,Y
        RTS

* Store FAC at X rounded to single / double; FAC and X are kept.
FSTF    LDB     #3
        BRA     fpst
FSTD    LDB     #7
fpst    PSHS    X
        LDA     FACEXP
        STA     ,X+
        BEQ     fpstz
        LDY     #FACM
        STB     FPCNT
fpst1   LDA     ,Y+
        STA     ,X+
        DECB
        BNE     fpst1
        LDA     ,Y              ; the first byte left out decides
        BPL     fpst3
        LDB     FPCNT
fpst2   INC     ,-X
        BNE     fpst3
        DECB
        BNE     fpst2
        LDA     #$80            ; all ones rounded up: 0.1 x 2^(e+1)
        STA     ,X
        INC     -1,X
        LBEQ    fperr6
fpst3   LDX     ,S
        LDA     1,X             ; the leading 1 gives way to the sign
        ASLA
        LDB     FACSGN
        ASLB
        RORA
        STA     1,X
        PULS    X,PC
fpstz   CLR     ,X+
        DECB
        BNE     fpstz
        PULS    X,PC

* ---- Moves ------------------------------------------------------------

FCOPYA  LDD     FACEXP
        STD     ARGEXP
        LDD     FACEXP+2
        STD     ARGEXP+2
        LDD     FACEXP+4
        STD     ARGEXP+4
        LDD     FACEXP+6
        STD     ARGEXP+6
        LDD     FACEXP+8
        STD     ARGEXP+8
        RTS

* FAC <- ARG.
fpa2f   LDD     ARGEXP
        STD     FACEXP
        LDD     ARGEXP+2
        STD     FACEXP+2
        LDD     ARGEXP+4
        STD     FACEXP+4
        LDD     ARGEXP+6
        STD     FACEXP+6
        LDD     ARGEXP+8
        STD     FACEXP+8
        RTS

FSWAP   LDD     FACEXP
        LDX     ARGEXP
        STD     ARGEXP
        STX     FACEXP
        LDD     FACEXP+2
        LDX     ARGEXP+2
        STD     ARGEXP+2
        STX     FACEXP+2
        LDD     FACEXP+4
        LDX     ARGEXP+4
        STD     ARGEXP+4
        STX     FACEXP+4
        LDD     FACEXP+6
        LDX     ARGEXP+6
        STD     ARGEXP+6
        STX     FACEXP+6
        LDD     FACEXP+8
        LDX     ARGEXP+8
        STD     ARGEXP+8
        STX     FACEXP+8
        RTS

* ---- Integers ----------------------------------------------------------

* FAC <- D, a signed 16-bit integer.
FINT2F  STA     FACSGN
        BPL     fpu16
        COMA
        COMB
        ADDD    #1              ; -32768 gives $8000, right as unsigned
* FAC <- D unsigned, sign as FACSGN says.
fpu16   STD     FACM
        LDD     #0
        STD     FACM+2
        STD     FACM+4
        STD     FACM+6
        LDB     #$90
        LDA     FACM
        BNE     fpu16b
        LDA     FACM+1
        LBEQ    FPZERO
        CLR     FACM+1
        LDB     #$88
fpu16b  STB     FACEXP
        TSTA
        BMI     fpu16d
        LDB     FACM+1
fpu16c  DEC     FACEXP
        ASLB
        ROLA
        BPL     fpu16c
        STB     FACM+1
fpu16d  STA     FACM
        RTS

* D <- FAC rounded to the nearest (a half away from 0) / truncated
* toward 0; error 6 outside -32768..32767.
FF2INT  LDB     #1
        BRA     fpf2i
FF2INTT CLRB
fpf2i   STB     FPFLG
        LDA     FACEXP
        CMPA    #$80
        BHI     fpf2i2
        BNE     fpf2i0          ; below .5: 0 either way
        TST     FPFLG
        BEQ     fpf2i0
        LDD     #1              ; .5 to 1 rounds to 1
        BRA     fpf2i5
fpf2i0  LDD     #0
        RTS
fpf2i2  CMPA    #$90
        LBHI    fperr6
        NEGA
        ADDA    #$90            ; bits to drop from the top 16
        STA     FPCNT
        LDA     FACM+2
        ASLA                    ; C: the first bit dropped when none are
        LDD     FACM
        TST     FPCNT
        BEQ     fpf2i4
fpf2i3  LSRA
        RORB
        DEC     FPCNT
        BNE     fpf2i3
fpf2i4  BCC     fpf2i5
        TST     FPFLG
        BEQ     fpf2i5
        ADDD    #1
        LBCS    fperr6
fpf2i5  TST     FACSGN
        BMI     fpf2in
        CMPD    #$7FFF
        LBHI    fperr6
        RTS
fpf2in  CMPD    #$8000
        LBHI    fperr6
        COMA
        COMB
        ADDD    #1
        RTS

* ---- Sign ---------------------------------------------------------------

FNEG    LDA     FACEXP
        BEQ     fpneg9
        LDA     FACSGN
        EORA    #$80
        STA     FACSGN
fpneg9  RTS

FABS    CLR     FACSGN
        RTS

* B = $FF, 0 or 1 as FAC is negative, 0 or positive; N and Z from B.
FSGN    CLRB
        LDA     FACEXP
        BEQ     fpsgn9
        LDB     #1
        TST     FACSGN
        BPL     fpsgn9
        LDB     #$FF
fpsgn9  TSTB
        RTS

* B = $FF, 0, 1 as FAC <, =, > ARG (in FPTYPE's significant bytes).
FCMP    LDA     FACEXP
        BNE     fpcmp1
        CLRB
        LDA     ARGEXP
        BEQ     fpcmp5
        LDB     #$FF
        TST     ARGSGN
        BPL     fpcmp5
        LDB     #1
        BRA     fpcmp5
fpcmp1  LDA     ARGEXP
        BEQ     FSGN
        LDA     FACSGN
        EORA    ARGSGN
        BMI     FSGN            ; signs differ: FAC's sign decides
        LDA     FACEXP
        CMPA    ARGEXP
        BNE     fpcmp3
        LDX     #FACM
        LDY     #ARGM
        LDB     FPTYPE
        DECB
fpcmp2  LDA     ,X+
        CMPA    ,Y+
        BNE     fpcmp3
        DECB
        BNE     fpcmp2
        RTS                     ; B = 0, Z set
fpcmp3  LDB     #1              ; C set: |FAC| < |ARG|
        BCC     fpcmp4
        LDB     #$FF
fpcmp4  TST     FACSGN
        BPL     fpcmp5
        NEGB
fpcmp5  TSTB
        RTS

* ---- Normalising and rounding -------------------------------------------

* Shift FAC left until its mantissa's top bit is set: whole bytes first,
* then bits. A zero mantissa or an exponent run below 1 gives 0.
FPNORM  LDA     FACM
        BMI     fpnr
        LDB     FPTYPE
        CMPB    #4
        BEQ     fpns
        TSTA
        BNE     fpnbit
        LDB     FPTYPE
        STB     FPCNT
fpnby   LDA     FACEXP
        SUBA    #8
        LBLS    FPZERO
        STA     FACEXP
        LDX     #FACM
        LDB     FPTYPE
        DECB
fpnb1   LDA     1,X
        STA     ,X+
        DECB
        BNE     fpnb1
        CLR     ,X
        LDA     FACM
        BNE     fpnbit
        DEC     FPCNT
        BNE     fpnby
        JMP     FPZERO
fpnbit  BMI     fpnr
fpnb2   LDX     #FACM
        LDB     FPTYPE
        ABX
        ANDCC   #$FE
fpnb3   ROL     ,-X
        DECB
        BNE     fpnb3
        DEC     FACEXP
        LBEQ    FPZERO
        LDA     FACM
        BPL     fpnb2
fpnr    RTS
* Single: bytes while the top one is 0, then bits with the top two in D.
fpns    LDD     FACM
        BNE     fpns2
        LDD     FACM+2
        LBEQ    FPZERO
        STD     FACM
        CLR     FACM+2
        CLR     FACM+3
        LDB     FACEXP
        SUBB    #16
        LBLS    FPZERO
        STB     FACEXP
        BRA     fpns
fpns2   TSTA
        BNE     fpns3
        TFR     B,A
        LDB     FACM+2
        STD     FACM
        LDA     FACM+3
        STA     FACM+2
        CLR     FACM+3
        LDB     FACEXP
        SUBB    #8
        LBLS    FPZERO
        STB     FACEXP
        LDD     FACM
fpns3   TSTA
        BMI     fpns5
fpns4   DEC     FACEXP
        LBEQ    FPZERO
        ASL     FACM+3
        ROL     FACM+2
        ROLB
        ROLA
        BPL     fpns4
        STD     FACM
fpns5   RTS

* Round FAC to FPTYPE by its guard byte and clear the guard byte and all
* after it.
FPRND   LDA     FACEXP
        LBEQ    FPZERO
        LDA     FPTYPE
        CMPA    #4
        BNE     fprnd0
        LDA     FACM+3          ; single, unrolled
        BPL     fprns2
        INC     FACM+2
        BNE     fprns2
        INC     FACM+1
        BNE     fprns2
        INC     FACM
        BNE     fprns2
        LDA     #$80
        STA     FACM
        INC     FACEXP
        LBEQ    fperr6
fprns2  CLRA
        CLRB
        STA     FACM+3
        STD     FACM+4
        STD     FACM+6
        RTS
fprnd0  LDX     #FACM
        LDB     FPTYPE
        ABX
        LEAY    -1,X            ; the guard byte
        LDA     ,Y
        BPL     fprnd3
fprnd1  INC     ,-Y
        BNE     fprnd3
        CMPY    #FACM
        BNE     fprnd1
        LDA     #$80            ; carried out of the top: 0.1 x 2^(e+1)
        STA     FACM
        INC     FACEXP
        LBEQ    fperr6
fprnd3  LEAX    -1,X
fprnd4  CLR     ,X+
        CMPX    #FACM+8
        BNE     fprnd4
        RTS

* FACEXP <- FPE16, the exponent worked out in 16 bits: 0 below 1, error 6
* above 255.
fpsetx  LDD     FPE16
        LBLE    FPZERO
        TSTA
        LBNE    fperr6
        STB     FACEXP
        RTS

* Shift the FPTYPE-byte mantissa at Y right by A bits (A below 8 x
* FPTYPE), zeros coming in: whole bytes moved first, then bits.
fpshr   PSHS    A
        LSRA
        LSRA
        LSRA
        BEQ     fpsh3
        LDB     FPTYPE
        LEAX    B,Y
        PSHS    Y
        NEGA
        LEAY    A,X
fpsh1   LDA     ,-Y
        STA     ,-X
        CMPY    ,S
        BNE     fpsh1
fpsh2   CLR     ,-X
        CMPX    ,S
        BNE     fpsh2
        PULS    Y
fpsh3   PULS    A
        ANDA    #7
        BEQ     fpsh9
fpsh4   LEAX    ,Y
        LDB     FPTYPE
        ANDCC   #$FE
fpsh5   ROR     ,X+
        DECB
        BNE     fpsh5
        DECA
        BNE     fpsh4
fpsh9   RTS

* ---- Addition and subtraction --------------------------------------------

FSUB    LDA     ARGSGN
        EORA    #$80
        STA     ARGSGN
FADD    LDA     ARGEXP
        LBEQ    FPRND
        LDA     FACEXP
        BNE     fpad1
        JSR     fpa2f
        JMP     FPRND
fpad1   SUBA    ARGEXP
        BHS     fpad2
        NEGA                    ; the larger one into FAC
        PSHS    A
        JSR     FSWAP
        PULS    A
fpad2   LDB     FPTYPE
        CMPB    #4
        LBEQ    fpads
        CMPA    #64             ; double: ARG wholly below the guard byte?
        LBHS    FPRND
        PSHS    A
        ANDA    #$F8            ; whole bytes first
        BEQ     fpad3
        LDY     #ARGM
        JSR     fpshr
fpad3   PULS    A
        ANDA    #7
        BEQ     fpad5
        STA     FPCNT
        LDD     ARGM
fpad4   LSRA
        RORB
        ROR     ARGM+2
        ROR     ARGM+3
        ROR     ARGM+4
        ROR     ARGM+5
        ROR     ARGM+6
        ROR     ARGM+7
        DEC     FPCNT
        BNE     fpad4
        STD     ARGM
fpad5   LDA     FACSGN
        EORA    ARGSGN
        BMI     fpad7
        LDD     FACM+6
        ADDD    ARGM+6
        STD     FACM+6
        LDD     FACM+4
        ADCB    ARGM+5
        ADCA    ARGM+4
        STD     FACM+4
        LDD     FACM+2
        ADCB    ARGM+3
        ADCA    ARGM+2
        STD     FACM+2
        LDD     FACM
        ADCB    ARGM+1
        ADCA    ARGM
        STD     FACM
        LBCC    FPRND
        ROR     FACM            ; carried out: the carry back in
        ROR     FACM+1
        ROR     FACM+2
        ROR     FACM+3
        ROR     FACM+4
        ROR     FACM+5
        ROR     FACM+6
        ROR     FACM+7
        INC     FACEXP
        LBEQ    fperr6
        JMP     FPRND
fpad7   LDD     FACM+6
        SUBD    ARGM+6
        STD     FACM+6
        LDD     FACM+4
        SBCB    ARGM+5
        SBCA    ARGM+4
        STD     FACM+4
        LDD     FACM+2
        SBCB    ARGM+3
        SBCA    ARGM+2
        STD     FACM+2
        LDD     FACM
        SBCB    ARGM+1
        SBCA    ARGM
        STD     FACM
        BCC     fpad8
        LDD     #0              ; ARG was the larger: negate, flip the sign
        SUBD    FACM+6
        STD     FACM+6
        LDD     #0
        SBCB    FACM+5
        SBCA    FACM+4
        STD     FACM+4
        LDD     #0
        SBCB    FACM+3
        SBCA    FACM+2
        STD     FACM+2
        LDD     #0
        SBCB    FACM+1
        SBCA    FACM
        STD     FACM
        LDA     FACSGN
        EORA    #$80
        STA     FACSGN
fpad8   JSR     FPNORM
        JMP     FPRND

* Single: ARG shifted and added or subtracted four bytes at a time, the
* top two in D.
fpads   CMPA    #32
        LBHS    FPRND
fpas1   CMPA    #8
        BLO     fpas2
        LDB     ARGM+2
        STB     ARGM+3
        LDB     ARGM+1
        STB     ARGM+2
        LDB     ARGM
        STB     ARGM+1
        CLR     ARGM
        SUBA    #8
        BRA     fpas1
fpas2   TSTA
        BEQ     fpas4
        STA     FPCNT
        LDD     ARGM
fpas3   LSRA
        RORB
        ROR     ARGM+2
        ROR     ARGM+3
        DEC     FPCNT
        BNE     fpas3
        STD     ARGM
fpas4   LDA     FACSGN
        EORA    ARGSGN
        BMI     fpas6
        LDD     FACM+2
        ADDD    ARGM+2
        STD     FACM+2
        LDD     FACM
        ADCB    ARGM+1
        ADCA    ARGM
        STD     FACM
        LBCC    FPRND
        ROR     FACM
        ROR     FACM+1
        ROR     FACM+2
        ROR     FACM+3
        INC     FACEXP
        LBEQ    fperr6
        JMP     FPRND
fpas6   LDD     FACM+2
        SUBD    ARGM+2
        STD     FACM+2
        LDD     FACM
        SBCB    ARGM+1
        SBCA    ARGM
        STD     FACM
        BCC     fpas7
        LDD     #0
        SUBD    FACM+2
        STD     FACM+2
        LDD     #0
        SBCB    FACM+1
        SBCA    FACM
        STD     FACM
        LDA     FACSGN
        EORA    #$80
        STA     FACSGN
fpas7   JSR     FPNORM
        JMP     FPRND

* ---- Multiplication -----------------------------------------------------
* Schoolbook on bytes with MUL, one row per byte of ARG (a zero byte, as
* small integers have, costs nothing), low rows first, each row carried
* along in one pass. The product is kept to FPP+0..8: in double the
* products below that are left out, a few units of the last guard bit.

FMUL    LDA     FACEXP
        LBEQ    fpmul9
        LDA     ARGEXP
        LBEQ    FPZERO
        LDB     FACEXP
        CLRA
        ADDB    ARGEXP
        ADCA    #0
        SUBD    #128
        STD     FPE16
        LDA     FACSGN
        EORA    ARGSGN
        STA     FACSGN
        LDD     #0
        STD     FPP
        STD     FPP+2
        STD     FPP+4
        LDB     FPTYPE
        CMPB    #4
        LBEQ    fpms2
        LDD     #0
        STD     FPP+6
        STD     FPP+8
        LDB     FPTYPE
        SUBB    #2
        STB     FPJ             ; the row: ARG's byte j, m-1 down to 0
        LDX     #FACM           ; FAC's last byte not 0 ends every row
        ABX
fpmul0  TST     ,X
        BNE     fpmul0a
        LEAX    -1,X
        DECB
        BNE     fpmul0
fpmul0a STB     FPCNT
fpmul1  LDX     #ARGM
        LDB     FPJ
        LDA     B,X
        BEQ     fpmul4
        STA     FPBJ
        CLR     FPCAR
        LDB     FPCNT           ; the first column: min(that byte, 7-j)
        LDA     #7
        SUBA    FPJ
        PSHS    B
        CMPA    ,S+
        BLS     fpmul2
        TFR     B,A
fpmul2  LDX     #FACM+1
        LEAX    A,X
        ADDA    FPJ
        LDY     #FPP+2
        LEAY    A,Y
fpmul3  LDA     ,-X
        LDB     FPBJ
        MUL
        ADDB    ,-Y
        ADCA    #0
        ADDB    FPCAR
        ADCA    #0
        STB     ,Y
        STA     FPCAR
        CMPX    #FACM
        BNE     fpmul3
        STA     ,-Y
fpmul4  DEC     FPJ
        BPL     fpmul1
        LDB     FPTYPE
        LDA     FPP
        BMI     fpmul6
        LDX     #FPP+1          ; product below .5: one bit left
        ABX
        INCB
        ANDCC   #$FE
fpmul5  ROL     ,-X
        DECB
        BNE     fpmul5
        LDD     FPE16
        SUBD    #1
        STD     FPE16
        LDB     FPTYPE
fpmul6  LDX     #FPP
        LDY     #FACM
fpmul7  LDA     ,X+
        STA     ,Y+
        DECB
        BNE     fpmul7
        JSR     fpsetx
        JMP     FPRND
fpmul9  RTS
* Single: three rows of three products, unrolled; each pair added in
* 16 bits, its carry taken up by the byte above (which holds at most a
* carry itself, or a byte whose own carry the next one up can take).
fpms2   LDB     ARGM+2
        BEQ     fpms1
        STB     FPBJ
        LDA     FACM+2
        MUL
        STD     FPP+4
        LDA     FACM+1
        LDB     FPBJ
        MUL
        ADDD    FPP+3
        STD     FPP+3
        BCC     fpm21
        INC     FPP+2
fpm21
        LDA     FACM
        LDB     FPBJ
        MUL
        ADDD    FPP+2
        STD     FPP+2
        BCC     fpm20
        INC     FPP+1
fpm20
fpms1   LDB     ARGM+1
        BEQ     fpms0
        STB     FPBJ
        LDA     FACM+2
        MUL
        ADDD    FPP+3
        STD     FPP+3
        BCC     fpm12
        INC     FPP+2
        BNE     fpm12
        INC     FPP+1
fpm12
        LDA     FACM+1
        LDB     FPBJ
        MUL
        ADDD    FPP+2
        STD     FPP+2
        BCC     fpm11
        INC     FPP+1
fpm11
        LDA     FACM
        LDB     FPBJ
        MUL
        ADDD    FPP+1
        STD     FPP+1
        BCC     fpm10
        INC     FPP
fpm10
fpms0   LDB     ARGM
        BEQ     fpms9
        STB     FPBJ
        LDA     FACM+2
        MUL
        ADDD    FPP+2
        STD     FPP+2
        BCC     fpm02
        INC     FPP+1
        BNE     fpm02
        INC     FPP
fpm02
        LDA     FACM+1
        LDB     FPBJ
        MUL
        ADDD    FPP+1
        STD     FPP+1
        BCC     fpm01
        INC     FPP
fpm01
        LDA     FACM
        LDB     FPBJ
        MUL
        ADDD    FPP
        STD     FPP
fpms9   LDD     FPP
        BMI     fpms10
        ASL     FPP+4
        ROL     FPP+3
        ROL     FPP+2
        ROLB
        ROLA
        STD     FPP
        LDD     FPE16
        SUBD    #1
        STD     FPE16
fpms10  LDD     FPP
        STD     FACM
        LDD     FPP+2
        STD     FACM+2
        JSR     fpsetx
        JMP     FPRND

* ---- Division -----------------------------------------------------------
* Restoring, a bit at a time: the remainder (at FPP, and the bit that a
* shift pushes out of it, in C) against ARG's mantissa, unrolled for each
* precision. The quotient bits are gathered inverted (the borrow of each
* trial), eight at a time.

FDIV    LDA     ARGEXP
        LBEQ    fperr11
        LDA     FACEXP
        LBEQ    fpdiv0
        PSHS    U
        LDB     FACEXP
        CLRA
        SUBB    ARGEXP
        SBCA    #0
        ADDD    #128
        STD     FPE16
        LDA     FACSGN
        EORA    ARGSGN
        STA     FACSGN
        LDB     FPTYPE
        CMPB    #4
        LBEQ    fpdvs
        BRA     fpdvd
fpdiv9  PULS    U
        JSR     fpsetx
        JMP     FPRND
fpdiv0  RTS

* Single: the remainder in FPP+0..2, unrolled.
fpdvs   LDD     FACM
        STD     FPP
        LDA     FACM+2
        STA     FPP+2
        LDD     FPP
        CMPD    ARGM
        BNE     fpdvs1
        LDA     FPP+2
        CMPA    ARGM+2
fpdvs1  BLO     fpdvs2
        LDD     FPE16
        ADDD    #1
        STD     FPE16
        ANDCC   #$FE
        BRA     fpdvs3
fpdvs2  ASL     FPP+2
        ROL     FPP+1
        ROL     FPP
fpdvs3  LDU     #FACM
        LDA     #8
        STA     FPCNT
fpdvs4  BCS     fpdvs7
        LDD     FPP+1
        SUBD    ARGM+1
        STD     FPT2
        LDA     FPP
        SBCA    ARGM
        BCS     fpdvs5
        STA     FPP
        LDD     FPT2
        STD     FPP+1
fpdvs5  ROL     FPQB
        DEC     FPCNT
        BNE     fpdvs6
        LDA     FPQB
        COMA
        STA     ,U+
        LDA     #8
        STA     FPCNT
        CMPU    #FACM+4
        LBEQ    fpdiv9
fpdvs6  ASL     FPP+2
        ROL     FPP+1
        ROL     FPP
        BRA     fpdvs4
fpdvs7  LDD     FPP+1           ; a bit pushed out: subtract, no question
        SUBD    ARGM+1
        STD     FPP+1
        LDA     FPP
        SBCA    ARGM
        STA     FPP
        ANDCC   #$FE
        BRA     fpdvs5

* Double: the same on seven bytes, unrolled, the pairs in D.
fpdvd   LDD     FACM
        STD     FPP
        LDD     FACM+2
        STD     FPP+2
        LDD     FACM+4
        STD     FPP+4
        LDA     FACM+6
        STA     FPP+6
        BSR     fpdvdc
        BLO     fpdvd1
        LDD     FPE16
        ADDD    #1
        STD     FPE16
        ANDCC   #$FE
        BRA     fpdvd2
fpdvd1  BSR     fpdvdl
fpdvd2  LDU     #FACM
        LDA     #8
        STA     FPCNT
fpdvd3  BCS     fpdvd4
        BSR     fpdvdc
        BLO     fpdvd5
fpdvd4  LDD     FPP+5
        SUBD    ARGM+5
        STD     FPP+5
        LDD     FPP+3
        SBCB    ARGM+4
        SBCA    ARGM+3
        STD     FPP+3
        LDD     FPP+1
        SBCB    ARGM+2
        SBCA    ARGM+1
        STD     FPP+1
        LDA     FPP
        SBCA    ARGM
        STA     FPP
        ANDCC   #$FE
fpdvd5  ROL     FPQB
        DEC     FPCNT
        BNE     fpdvd6
        LDA     FPQB
        COMA
        STA     ,U+
        LDA     #8
        STA     FPCNT
        CMPU    #FACM+8
        LBEQ    fpdiv9
fpdvd6  BSR     fpdvdl
        BRA     fpdvd3
* The remainder against ARG: C set if lower.
fpdvdc  LDD     FPP
        CMPD    ARGM
        BNE     fpdvc9
        LDD     FPP+2
        CMPD    ARGM+2
        BNE     fpdvc9
        LDD     FPP+4
        CMPD    ARGM+4
        BNE     fpdvc9
        LDA     FPP+6
        CMPA    ARGM+6
fpdvc9  RTS
* The remainder one bit left; C the bit pushed out.
fpdvdl  ASL     FPP+6
        ROL     FPP+5
        ROL     FPP+4
        ROL     FPP+3
        ROL     FPP+2
        ROL     FPP+1
        ROL     FPP
        RTS

* ---- Powers of ten --------------------------------------------------------

* FAC <- FAC x 10^D (D signed), ten places a step.
fpmul10 STD     FPE10
fpm10a  LDA     FACEXP
        BEQ     fpm10r
        LDD     FPE10
        BEQ     fpm10r
        BMI     fpm10n
        CMPD    #10
        BLS     fpm10b
        LDB     #10
fpm10b  PSHS    B
        LDD     FPE10
        SUBB    ,S
        SBCA    #0
        STD     FPE10
        PULS    B
        DECB
        LSLB
        LSLB
        LEAX    fpp10,PCR
        ABX
        JSR     ALDF
        JSR     FMUL
        BRA     fpm10a
fpm10n  COMA
        COMB
        ADDD    #1
        CMPD    #10
        BLS     fpm10c
        LDB     #10
fpm10c  PSHS    B
        CLRA
        ADDD    FPE10
        STD     FPE10
        PULS    B
        BSR     fpn10x
        JSR     ALDD
        JSR     FSWAP           ; the sparser one as the multiplier
        JSR     FMUL
        BRA     fpm10a
fpm10r  RTS

* X <- 10^-B in the table (B 1 to 10).
fpn10x  DECB
        LSLB
        LSLB
        LSLB
        LEAX    fpn10,PCR
        ABX
        RTS

* 10^1 .. 10^10, exact in single.
fpp10   FCB     $84,$20,$00,$00
        FCB     $87,$48,$00,$00
        FCB     $8A,$7A,$00,$00
        FCB     $8E,$1C,$40,$00
        FCB     $91,$43,$50,$00
        FCB     $94,$74,$24,$00
        FCB     $98,$18,$96,$80
        FCB     $9B,$3E,$BC,$20
        FCB     $9E,$6E,$6B,$28
        FCB     $A2,$15,$02,$F9
* 10^-1 .. 10^-10, double, rounded to nearest.
fpn10   FCB     $7D,$4C,$CC,$CC,$CC,$CC,$CC,$CD
        FCB     $7A,$23,$D7,$0A,$3D,$70,$A3,$D7
        FCB     $77,$03,$12,$6E,$97,$8D,$4F,$DF
        FCB     $73,$51,$B7,$17,$58,$E2,$19,$65
        FCB     $70,$27,$C5,$AC,$47,$1B,$47,$84
        FCB     $6D,$06,$37,$BD,$05,$AF,$6C,$6A
        FCB     $69,$56,$BF,$94,$D5,$E5,$7A,$43
        FCB     $66,$2B,$CC,$77,$11,$84,$61,$CF
        FCB     $63,$09,$70,$5F,$41,$36,$B4,$A6
        FCB     $5F,$5B,$E6,$FE,$CE,$BD,$ED,$D6
* 10^0 .. 10^16 as 7-byte integers, for FSTR's digits.
fpi10   FCB     $00,$00,$00,$00,$00,$00,$01
        FCB     $00,$00,$00,$00,$00,$00,$0A
        FCB     $00,$00,$00,$00,$00,$00,$64
        FCB     $00,$00,$00,$00,$00,$03,$E8
        FCB     $00,$00,$00,$00,$00,$27,$10
        FCB     $00,$00,$00,$00,$01,$86,$A0
        FCB     $00,$00,$00,$00,$0F,$42,$40
        FCB     $00,$00,$00,$00,$98,$96,$80
        FCB     $00,$00,$00,$05,$F5,$E1,$00
        FCB     $00,$00,$00,$3B,$9A,$CA,$00
        FCB     $00,$00,$02,$54,$0B,$E4,$00
        FCB     $00,$00,$17,$48,$76,$E8,$00
        FCB     $00,$00,$E8,$D4,$A5,$10,$00
        FCB     $00,$09,$18,$4E,$72,$A0,$00
        FCB     $00,$5A,$F3,$10,$7A,$40,$00
        FCB     $03,$8D,$7E,$A4,$C6,$80,$00
        FCB     $23,$86,$F2,$6F,$C1,$00,$00

        INCLUDE "fp_text.asm"
        INCLUDE "fp_func.asm"
