* Free BASIC, the places the two pages of the cartridge share, included
* first by basic.asm (page 0: the interpreter) and fppage.asm (page 1:
* the floating-point package); switch.asm lays the common block out at
* them, the same bytes at the same addresses in both pages. A write into $0000-$1FFF picks the page by its address's
* bit 0, so each stub below switches with a CLR and goes on at its next
* instruction in the other page, which holds the same one:
*   X_name   from page 0 to the package's routine name in page 1 and back
*            (through the package's table at FPTAB, three bytes an
*            entry in the order of the I_ numbers); the stub's CLR leaves
*            the flags as CLR does, so callers test what they get in the
*            registers;
*   X_ERR, X_WARM, X_COLD, X_ARGG, X_ARGM  from either page to page 0's
*            entries at P0TAB: the package's errors, the two starts (the
*            header's vectors, valid whatever page a reset found), and
*            the argument routines of machine code at $3FEB and $3FFD;
*   X_CALL   calls the machine code at X (EXEC, USR) and comes back in
*            page 0, whatever page the code's own writes into the
*            window picked.
* The page-0 entries sit at P0TAB in that order.
FPTAB   EQU     $0022           ; page 1: JMP to each routine
P0TAB   EQU     $0022           ; page 0: JMP ERROR, WARM, COLD, ARGGET, ARGMORE
SWITCH  EQU     $3E00           ; the common block
SWSTUB  EQU     10              ; bytes of a stub into page 1
I_FLDF    EQU     0
I_FLDD    EQU     1
I_ALDF    EQU     2
I_ALDD    EQU     3
I_FSTF    EQU     4
I_FSTD    EQU     5
I_FINT2F  EQU     6
I_FF2INT  EQU     7
I_FF2INTT EQU     8
I_FCOPYA  EQU     9
I_FSWAP   EQU     10
I_FADD    EQU     11
I_FSUB    EQU     12
I_FMUL    EQU     13
I_FDIV    EQU     14
I_FPOW    EQU     15
I_FCMP    EQU     16
I_FNEG    EQU     17
I_FABS    EQU     18
I_FSGN    EQU     19
I_FINT    EQU     20
I_FFIX    EQU     21
I_FSQR    EQU     22
I_FLOG    EQU     23
I_FEXP    EQU     24
I_FSIN    EQU     25
I_FCOS    EQU     26
I_FTAN    EQU     27
I_FATN    EQU     28
I_FRND    EQU     29
I_FVAL    EQU     30
I_FSTR    EQU     31
I_FUSING  EQU     32
I_PLAYS   EQU     33            ; play.asm: PLAY's walk, beside the package
I_CHPNT   EQU     34            ; graph1.asm: the graphics' walks, likewise
I_CHLINE  EQU     35
I_HLINE   EQU     36
I_DISK    EQU     37            ; dkdata.asm: the disk's files and directory
NFP     EQU     38
X_FLDF   EQU     SWITCH+SWSTUB*I_FLDF
X_FLDD   EQU     SWITCH+SWSTUB*I_FLDD
X_ALDF   EQU     SWITCH+SWSTUB*I_ALDF
X_ALDD   EQU     SWITCH+SWSTUB*I_ALDD
X_FSTF   EQU     SWITCH+SWSTUB*I_FSTF
X_FSTD   EQU     SWITCH+SWSTUB*I_FSTD
X_FINT2F EQU     SWITCH+SWSTUB*I_FINT2F
X_FF2INT EQU     SWITCH+SWSTUB*I_FF2INT
X_FF2INTT EQU     SWITCH+SWSTUB*I_FF2INTT
X_FCOPYA EQU     SWITCH+SWSTUB*I_FCOPYA
X_FSWAP  EQU     SWITCH+SWSTUB*I_FSWAP
X_FADD   EQU     SWITCH+SWSTUB*I_FADD
X_FSUB   EQU     SWITCH+SWSTUB*I_FSUB
X_FMUL   EQU     SWITCH+SWSTUB*I_FMUL
X_FDIV   EQU     SWITCH+SWSTUB*I_FDIV
X_FPOW   EQU     SWITCH+SWSTUB*I_FPOW
X_FCMP   EQU     SWITCH+SWSTUB*I_FCMP
X_FNEG   EQU     SWITCH+SWSTUB*I_FNEG
X_FABS   EQU     SWITCH+SWSTUB*I_FABS
X_FSGN   EQU     SWITCH+SWSTUB*I_FSGN
X_FINT   EQU     SWITCH+SWSTUB*I_FINT
X_FFIX   EQU     SWITCH+SWSTUB*I_FFIX
X_FSQR   EQU     SWITCH+SWSTUB*I_FSQR
X_FLOG   EQU     SWITCH+SWSTUB*I_FLOG
X_FEXP   EQU     SWITCH+SWSTUB*I_FEXP
X_FSIN   EQU     SWITCH+SWSTUB*I_FSIN
X_FCOS   EQU     SWITCH+SWSTUB*I_FCOS
X_FTAN   EQU     SWITCH+SWSTUB*I_FTAN
X_FATN   EQU     SWITCH+SWSTUB*I_FATN
X_FRND   EQU     SWITCH+SWSTUB*I_FRND
X_FVAL   EQU     SWITCH+SWSTUB*I_FVAL
X_FSTR   EQU     SWITCH+SWSTUB*I_FSTR
X_FUSING EQU     SWITCH+SWSTUB*I_FUSING
X_PLAYS  EQU     SWITCH+SWSTUB*I_PLAYS
X_CHPNT  EQU     SWITCH+SWSTUB*I_CHPNT
X_CHLINE EQU     SWITCH+SWSTUB*I_CHLINE
X_HLINE  EQU     SWITCH+SWSTUB*I_HLINE
X_DISK   EQU     SWITCH+SWSTUB*I_DISK
X_ERR    EQU     SWITCH+SWSTUB*NFP+0
X_WARM   EQU     SWITCH+SWSTUB*NFP+6
X_COLD   EQU     SWITCH+SWSTUB*NFP+12
X_ARGG   EQU     SWITCH+SWSTUB*NFP+18
X_ARGM   EQU     SWITCH+SWSTUB*NFP+24
X_CALL   EQU     SWITCH+SWSTUB*NFP+30
