* Free BASIC floating-point package: its variables, the 80 bytes
* $6100-$614F of BASIC's page zero. Included by fp.asm; the interpreter
* sees the names through it. Everything from $6150 up is the
* interpreter's. The package reaches these by direct addressing, so its
* callers run with DP = $61.

* The two accumulators have one layout (exponent, 8 mantissa bytes with
* the leading 1 explicit, sign), so a routine can work on either through
* an index register at the same offsets.
FACEXP  EQU     $6100           ; excess 128, 0 = the value 0
FACM    EQU     $6101           ; 8 bytes: 7 significant (56 bits) + guard
FACSGN  EQU     $6109           ; bit 7 set = negative
ARGEXP  EQU     $610A
ARGM    EQU     $610B
ARGSGN  EQU     $6113
FPTYPE  EQU     $6114           ; 4 single, 8 double: results are rounded to it
FPSEED  EQU     $6115           ; 4 bytes: RND's generator state
FPLAST  EQU     $6119           ; 4 bytes: RND's last number, a single
FPP     EQU     $611D           ; 16 bytes: product, remainder, digits
FPE16   EQU     $612D           ; 2 bytes: a signed exponent being worked out
FPBJ    EQU     $612F           ; the multiplier byte of a product row
FPCAR   EQU     $6130           ; the carry along a row; FVAL's digit
FPCNT   EQU     $6131           ; loop counts
FPJ     EQU     $6132           ; the row of a product, the digit count
FPQB    EQU     $6133           ; the quotient bits being gathered
FPFLG   EQU     $6134           ; FVAL's and FSTR's state bits
FPTOP   EQU     $6135           ; 2 bytes: FVAL's highest digit byte in use
FPE10   EQU     $6137           ; 2 bytes: a decimal exponent
FPSAV   EQU     $6139           ; the caller's FPTYPE, while FVAL/FSTR work
FPNDIG  EQU     $613A           ; FSTR's digit count (7 or 16)
FPTMP   EQU     $613B           ; 10 bytes: a saved accumulator
FPT2    EQU     $6145           ; 2 bytes: single division's trial remainder
FPEND   EQU     $6147           ; first byte after the package's ($6150 at most)
