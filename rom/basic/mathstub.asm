* Stand-ins for the numeric functions the floating-point package does not
* have yet: each answers "Illegal function call".
FPOW
FINT
FFIX
FSQR
FLOG
FEXP
FSIN
FCOS
FTAN
FATN
FRND
FUSING  LDB     #5
        JMP     FPERR
