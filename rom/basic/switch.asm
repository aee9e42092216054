* Free BASIC, the common block of the cartridge's two pages (the places
* are in pages.asm): the same bytes at the same addresses in both pages,
* included at the end of basic.asm and of fppage.asm.
        ORG     X_FLDF
        CLR     >$0001
        JSR     >FPTAB+3*I_FLDF
        CLR     >$0000
        RTS
        ORG     X_FLDD
        CLR     >$0001
        JSR     >FPTAB+3*I_FLDD
        CLR     >$0000
        RTS
        ORG     X_ALDF
        CLR     >$0001
        JSR     >FPTAB+3*I_ALDF
        CLR     >$0000
        RTS
        ORG     X_ALDD
        CLR     >$0001
        JSR     >FPTAB+3*I_ALDD
        CLR     >$0000
        RTS
        ORG     X_FSTF
        CLR     >$0001
        JSR     >FPTAB+3*I_FSTF
        CLR     >$0000
        RTS
        ORG     X_FSTD
        CLR     >$0001
        JSR     >FPTAB+3*I_FSTD
        CLR     >$0000
        RTS
        ORG     X_FINT2F
        CLR     >$0001
        JSR     >FPTAB+3*I_FINT2F
        CLR     >$0000
        RTS
        ORG     X_FF2INT
        CLR     >$0001
        JSR     >FPTAB+3*I_FF2INT
        CLR     >$0000
        RTS
        ORG     X_FF2INTT
        CLR     >$0001
        JSR     >FPTAB+3*I_FF2INTT
        CLR     >$0000
        RTS
        ORG     X_FCOPYA
        CLR     >$0001
        JSR     >FPTAB+3*I_FCOPYA
        CLR     >$0000
        RTS
        ORG     X_FSWAP
        CLR     >$0001
        JSR     >FPTAB+3*I_FSWAP
        CLR     >$0000
        RTS
        ORG     X_FADD
        CLR     >$0001
        JSR     >FPTAB+3*I_FADD
        CLR     >$0000
        RTS
        ORG     X_FSUB
        CLR     >$0001
        JSR     >FPTAB+3*I_FSUB
        CLR     >$0000
        RTS
        ORG     X_FMUL
        CLR     >$0001
        JSR     >FPTAB+3*I_FMUL
        CLR     >$0000
        RTS
        ORG     X_FDIV
        CLR     >$0001
        JSR     >FPTAB+3*I_FDIV
        CLR     >$0000
        RTS
        ORG     X_FPOW
        CLR     >$0001
        JSR     >FPTAB+3*I_FPOW
        CLR     >$0000
        RTS
        ORG     X_FCMP
        CLR     >$0001
        JSR     >FPTAB+3*I_FCMP
        CLR     >$0000
        RTS
        ORG     X_FNEG
        CLR     >$0001
        JSR     >FPTAB+3*I_FNEG
        CLR     >$0000
        RTS
        ORG     X_FABS
        CLR     >$0001
        JSR     >FPTAB+3*I_FABS
        CLR     >$0000
        RTS
        ORG     X_FSGN
        CLR     >$0001
        JSR     >FPTAB+3*I_FSGN
        CLR     >$0000
        RTS
        ORG     X_FINT
        CLR     >$0001
        JSR     >FPTAB+3*I_FINT
        CLR     >$0000
        RTS
        ORG     X_FFIX
        CLR     >$0001
        JSR     >FPTAB+3*I_FFIX
        CLR     >$0000
        RTS
        ORG     X_FSQR
        CLR     >$0001
        JSR     >FPTAB+3*I_FSQR
        CLR     >$0000
        RTS
        ORG     X_FLOG
        CLR     >$0001
        JSR     >FPTAB+3*I_FLOG
        CLR     >$0000
        RTS
        ORG     X_FEXP
        CLR     >$0001
        JSR     >FPTAB+3*I_FEXP
        CLR     >$0000
        RTS
        ORG     X_FSIN
        CLR     >$0001
        JSR     >FPTAB+3*I_FSIN
        CLR     >$0000
        RTS
        ORG     X_FCOS
        CLR     >$0001
        JSR     >FPTAB+3*I_FCOS
        CLR     >$0000
        RTS
        ORG     X_FTAN
        CLR     >$0001
        JSR     >FPTAB+3*I_FTAN
        CLR     >$0000
        RTS
        ORG     X_FATN
        CLR     >$0001
        JSR     >FPTAB+3*I_FATN
        CLR     >$0000
        RTS
        ORG     X_FRND
        CLR     >$0001
        JSR     >FPTAB+3*I_FRND
        CLR     >$0000
        RTS
        ORG     X_FVAL
        CLR     >$0001
        JSR     >FPTAB+3*I_FVAL
        CLR     >$0000
        RTS
        ORG     X_FSTR
        CLR     >$0001
        JSR     >FPTAB+3*I_FSTR
        CLR     >$0000
        RTS
        ORG     X_FUSING
        CLR     >$0001
        JSR     >FPTAB+3*I_FUSING
        CLR     >$0000
        RTS
        ORG     X_PLAYS
        CLR     >$0001
        JSR     >FPTAB+3*I_PLAYS
        CLR     >$0000
        RTS
        ORG     X_CHPNT
        CLR     >$0001
        JSR     >FPTAB+3*I_CHPNT
        CLR     >$0000
        RTS
        ORG     X_CHLINE
        CLR     >$0001
        JSR     >FPTAB+3*I_CHLINE
        CLR     >$0000
        RTS
        ORG     X_HLINE
        CLR     >$0001
        JSR     >FPTAB+3*I_HLINE
        CLR     >$0000
        RTS
        ORG     X_DISK
        CLR     >$0001
        JSR     >FPTAB+3*I_DISK
        CLR     >$0000
        RTS
        ORG     X_ERR
        CLR     >$0000
        JMP     >P0TAB+0
        ORG     X_WARM
        CLR     >$0000
        JMP     >P0TAB+3
        ORG     X_COLD
        CLR     >$0000
        JMP     >P0TAB+6
        ORG     X_ARGG
        CLR     >$0000
        JMP     >P0TAB+9
        ORG     X_ARGM
        CLR     >$0000
        JMP     >P0TAB+12
        ORG     X_CALL
        JSR     ,X
        CLR     >$0000
        RTS
* Numbers the interpreter hands the package by their address, which it
* reads with page 1 mapped: they are here, in both pages. ZEROS is also
* what a variable never assigned reads as.
F65536  FCB     $91,$00,$00,$00
F32768  FCB     $90,$00,$00,$00
ZEROS   FCB     0,0,0,0,0,0,0,0
SWEND   EQU     *

* Machine code called by EXEC or USR reads its further arguments from the
* statement through two routines of the cartridge's top page, at fixed
* addresses (basic.asm, ARGGET and ARGMORE, says what they answer).
        ORG     $3FEB
        JMP     X_ARGG
        ORG     $3FFD
        JMP     X_ARGM
