* Free BASIC, the keywords: the token table, the tokenizer that turns a
* typed line into the stored form (CRUNCH, called by the prompt, MERGE
* and ASCII LOAD) and the lister that gives the text back (LIST, called
* by the LIST statement and ASCII SAVE). Included by basic.asm.
*
* Keywords become one byte from $80 (statements and operators) or $FF
* and one byte from $80 (functions), found by the longest match wherever
* they stand outside strings, REM text and DATA; numbers, strings and
* names stay ASCII. GOTO is GO and TO, GOSUB GO and SUB, LOADM LOAD and
* M, INPUT$ INPUT and $. Letters outside strings are put in capitals.

* Each table lists its names in token order, the last letter of each
* with bit 7 set; $FF alone holds a place no text matches.
STMTAB  FCS     "END"           ; 80
        FCS     "FOR"
        FCS     "NEXT"
        FCS     "DATA"
        FCS     "DIM"
        FCS     "READ"
        FCS     "LET"
        FCS     "GO"
        FCS     "RUN"           ; 88
        FCS     "IF"
        FCS     "RESTORE"
        FCS     "RETURN"
        FCS     "REM"
        FCS     "'"
        FCS     "STOP"
        FCS     "ELSE"
        FCS     "TRON"          ; 90
        FCS     "TROFF"
        FCS     "DEFSTR"
        FCS     "DEFINT"
        FCS     "DEFSNG"
        FCS     "DEFDBL"
        FCS     "ON"
        FCS     "WAIT"
        FCS     "ERROR"         ; 98
        FCS     "RESUME"
        FCS     "AUTO"
        FCS     "DELETE"
        FCS     "LOCATE"
        FCS     "CLS"
        FCS     "CONSOLE"
        FCS     "PSET"
        FCS     "MOTOR"         ; A0
        FCS     "SKIPF"
        FCS     "EXEC"
        FCS     "BEEP"
        FCS     "COLOR"
        FCS     "LINE"
        FCS     "BOX"
        FCS     "UNMASK"
        FCS     "ATTRB"         ; A8
        FCS     "DEF"
        FCS     "POKE"
        FCS     "PRINT"
        FCS     "CONT"
        FCS     "LIST"
        FCS     "CLEAR"
        FCB     $FF             ; AF: unknown on this machine
        FCS     "KEY"           ; B0
        FCS     "NEW"
        FCS     "SAVE"
        FCS     "LOAD"
        FCS     "MERGE"
        FCS     "OPEN"
        FCS     "CLOSE"
        FCS     "INPEN"
        FCS     "PEN"           ; B8
        FCS     "PLAY"
        FCS     "TAB("
        FCS     "TO"
        FCS     "SUB"
        FCS     "FN"
        FCS     "SPC("
        FCS     "USING"
        FCS     "USR"           ; C0
        FCS     "ERL"
        FCS     "ERR"
        FCS     "OFF"
        FCS     "THEN"
        FCS     "NOT"
        FCS     "STEP"
        FCS     "+"
        FCS     "-"             ; C8
        FCS     "*"
        FCS     "/"
        FCS     "^"
        FCS     "AND"
        FCS     "OR"
        FCS     "XOR"
        FCS     "EQV"
        FCS     "IMP"           ; D0
        FCS     "MOD"
        FCS     "@"
        FCS     ">"
        FCS     "="
        FCS     "<"
        FCS     "DSKINI"        ; D6: the disk's
        FCS     "DSKO$"
        FCS     "KILL"
        FCS     "NAME"
        FCB     0
FUNTAB  FCS     "SGN"           ; FF 80
        FCS     "INT"
        FCS     "ABS"
        FCS     "FRE"
        FCS     "SQR"
        FCS     "LOG"
        FCS     "EXP"
        FCS     "COS"
        FCS     "SIN"           ; FF 88
        FCS     "TAN"
        FCS     "PEEK"
        FCS     "LEN"
        FCS     "STR$"
        FCS     "VAL"
        FCS     "ASC"
        FCS     "CHR$"
        FCS     "EOF"           ; FF 90
        FCS     "CINT"
        FCS     "CSNG"
        FCS     "CDBL"
        FCS     "FIX"
        FCS     "HEX$"
        FCS     "OCT$"
        FCS     "STICK"
        FCS     "STRIG"         ; FF 98
        FCS     "GR$"
        FCS     "LEFT$"
        FCS     "RIGHT$"
        FCS     "MID$"
        FCS     "INSTR"
        FCS     "VARPTR"
        FCS     "RND"
        FCS     "INKEY$"        ; FF A0
        FCS     "INPUT"
        FCS     "CSRLIN"
        FCS     "POINT"
        FCS     "SCREEN"
        FCS     "POS"
        FCS     "PTRIG"
        FCS     "DSKF"
        FCB     $FF             ; FF A8
        FCB     $FF
        FCB     $FF
        FCB     $FF
        FCB     $FF
        FCB     $FF
        FCB     $FF
        FCB     $FF
        FCS     "SPACE$"        ; FF B0
        FCS     "STRING$"
        FCB     $FF
        FCB     $FF
        FCB     $FF
        FCB     $FF
        FCB     $FF             ; FF B6
        FCB     $FF
        FCB     $FF
        FCB     $FF
        FCB     $FF             ; FF BA
        FCS     "BANK"          ; FF BB: a statement only
        FCB     0

* ---- Tokenizer -----------------------------------------------------------
* X: the typed line, 0 terminated; its stored form into CRNBUF. TEMP1
* holds the longest match (length), TEMP2 its token, TEMP3 the table's
* prefix ($FF for functions, 0 for statements).
CRUNCH  LDY     #CRNBUF
        CLR     ARYDIM          ; 1 after a letter or digit of a name
CRN1    LDA     ,X
        BEQ     CRNEND
        CMPA    #'"'
        BEQ     CRNSTR
        CMPA    #' '
        BEQ     CRNCPY0
        CMPA    #'a'
        BLO     CRN2
        CMPA    #'z'
        BHI     CRN2
        SUBA    #$20
        STA     ,X
CRN2    CMPA    #'?'
        BNE     CRN3
        LDA     #TK_PRINT
        LEAX    1,X
        BRA     CRNOUT
CRN3    CMPA    #'&'
        BEQ     CRNHEX
        TST     ARYDIM
        BNE     CRN4
        CMPA    #'.'
        BEQ     CRNNUM
        CMPA    #'0'
        BLO     CRN4
        CMPA    #'9'
        BLS     CRNNUM
CRN4    JSR     KWFIND
        LBCS    CRNTOK
        LDA     ,X+             ; no keyword: the character itself
        CLR     ARYDIM
        CMPA    #'0'
        BLO     CRNCPY
        CMPA    #'9'
        BLS     CRNNAM
        CMPA    #'A'
        BLO     CRNCPY
        CMPA    #'Z'
        BHI     CRNCPY
CRNNAM  INC     ARYDIM
CRNCPY  STA     ,Y+
        BRA     CRN1
CRNCPY0 LDA     ,X+
        BRA     CRNCPY
CRNEND  STA     ,Y+
        STA     ,Y
        RTS
CRNOUT  STA     ,Y+
        CLR     ARYDIM
        BRA     CRN1

* A string, up to its closing quote or the line's end.
CRNSTR  LDA     ,X+
        STA     ,Y+
CRNS1   LDA     ,X
        BEQ     CRNEND
        LEAX    1,X
        STA     ,Y+
        CMPA    #'"'
        BNE     CRNS1
        CLR     ARYDIM
        BRA     CRN1

* &H..., &O... and & octal: letters and digits copied as they are.
CRNHEX  LDA     ,X+
        STA     ,Y+
CRNH1   LDA     ,X
        CMPA    #'a'
        BLO     CRNH2
        SUBA    #$20
CRNH2   CMPA    #'0'
        BLO     CRNH9
        CMPA    #'9'
        BLS     CRNH3
        CMPA    #'A'
        BLO     CRNH9
        CMPA    #'Z'
        BHI     CRNH9
CRNH3   STA     ,Y+
        LEAX    1,X
        BRA     CRNH1
CRNH9   CLR     ARYDIM
        LBRA    CRN1

* A number: digits and point, then an exponent E or D with its sign,
* copied without tokenizing the sign.
CRNNUM  LDA     ,X
        CMPA    #'.'
        BEQ     CRNN1
        CMPA    #'0'
        BLO     CRNN2
        CMPA    #'9'
        BHI     CRNN2
CRNN1   STA     ,Y+
        LEAX    1,X
        BRA     CRNNUM
CRNN2   ANDA    #$DF
        CMPA    #'E'
        BEQ     CRNN3
        CMPA    #'D'
        BNE     CRNH9
CRNN3   LDB     1,X             ; only when a sign or a digit follows
        CMPB    #'+'
        BEQ     CRNN4
        CMPB    #'-'
        BEQ     CRNN4
        CMPB    #'0'
        BLO     CRNH9
        CMPB    #'9'
        BHI     CRNH9
CRNN4   STA     ,Y+
        STB     ,Y+
        LEAX    2,X
CRNN5   LDA     ,X
        CMPA    #'0'
        BLO     CRNH9
        CMPA    #'9'
        BHI     CRNH9
        STA     ,Y+
        LEAX    1,X
        BRA     CRNN5

* A keyword: its token, then REM and ' take the rest of the line as it
* is, DATA the rest of the statement.
CRNTOK  LDD     TEMP1
        LEAX    D,X
        LDA     TEMP3
        BEQ     CRNT1
        STA     ,Y+
CRNT1   LDA     TEMP2+1
        STA     ,Y+
        CLR     ARYDIM
        TST     TEMP3
        LBNE    CRN1
        CMPA    #TK_REM
        BEQ     CRNREM
        CMPA    #TK_QUOT
        BEQ     CRNREM
        CMPA    #TK_DATA
        LBNE    CRN1
CRNDAT  LDA     ,X
        LBEQ    CRNEND
        CMPA    #':'
        LBEQ    CRN1
        LEAX    1,X
        STA     ,Y+
        CMPA    #'"'
        BNE     CRNDAT
CRND1   LDA     ,X
        LBEQ    CRNEND
        LEAX    1,X
        STA     ,Y+
        CMPA    #'"'
        BNE     CRND1
        BRA     CRNDAT
CRNREM  LDA     ,X+
        STA     ,Y+
        BNE     CRNREM
        STA     ,Y
        RTS

* The longest keyword at X, in either table: carry set and TEMP1 its
* length, TEMP2+1 its token, TEMP3 its prefix. X and Y kept.
KWFIND  PSHS    X,Y
        LDD     #0
        STD     TEMP1
        LDY     #STMTAB
        LDA     #$80
        STA     TEMP4
        CLR     TEMP4+1
        BSR     KWTAB
        LDY     #FUNTAB
        LDA     #$80
        STA     TEMP4
        LDA     #$FF
        STA     TEMP4+1
        BSR     KWTAB
        LDD     TEMP1
        BEQ     KWF9
        PULS    X,Y
        ORCC    #$01
        RTS
KWF9    PULS    X,Y
        ANDCC   #$FE
        RTS
* One table at Y, the first token in TEMP4, the prefix in TEMP4+1.
KWTAB   LDX     2,S             ; the text
KWT1    LDA     ,Y
        BEQ     KWT9
        CLRB                    ; length matched
KWT2    LDA     ,Y+
        PSHS    A
        ANDA    #$7F
        STA     TEMP5
        LDA     B,X
        CMPA    #'a'
        BLO     KWT3
        CMPA    #'z'
        BHI     KWT3
        SUBA    #$20
KWT3    CMPA    TEMP5
        BNE     KWT5
        INCB
        PULS    A
        TSTA
        BPL     KWT2
        CMPB    TEMP1+1         ; a whole name matched: the longest wins
        BLS     KWT6
        CLR     TEMP1
        STB     TEMP1+1
        LDA     TEMP4
        STA     TEMP2+1
        LDA     TEMP4+1
        STA     TEMP3
        BRA     KWT6
KWT5    PULS    A               ; skip the rest of this name
KWT5A   TSTA
        BMI     KWT6
        LDA     ,Y+
        BRA     KWT5A
KWT6    INC     TEMP4
        BRA     KWT1
KWT9    RTS

* ---- Lister ----------------------------------------------------------------
* The line at X as text: its number, a space and the text, each token
* given back as its name. Ends at the line's 0; X past it.
LISTLN  LDD     2,X
        PSHS    X
        JSR     OUTUNS
        JSR     OUTSPC
        PULS    X
        LEAX    4,X
LISTL1  LDA     ,X+
        BEQ     LISTL9
        CMPA    #TK_FUNC
        BEQ     LISTL2
        TSTA
        BMI     LISTL3
        JSR     OUTCH
        CMPA    #'"'
        BNE     LISTL1
LISTL4  LDA     ,X+             ; a string as it is
        BEQ     LISTL9
        JSR     OUTCH
        CMPA    #'"'
        BNE     LISTL4
        BRA     LISTL1
LISTL2  LDA     ,X+
        BEQ     LISTL9
        LDY     #FUNTAB
        BRA     LISTL5
LISTL3  LDY     #STMTAB
        CMPA    #TK_REM
        BEQ     LISTRM
        CMPA    #TK_QUOT
        BEQ     LISTRM
LISTL5  BSR     KWNAME
        BRA     LISTL1
LISTRM  BSR     KWNAME
LISTR1  LDA     ,X+
        BEQ     LISTL9
        JSR     OUTCH
        BRA     LISTR1
LISTL9  RTS

* Prints the name of token A (from $80) of the table at Y.
KWNAME  SUBA    #$80
KWN1    BEQ     KWN3
KWN2    LDB     ,Y+
        BEQ     KWN9            ; past the table: nothing
        BPL     KWN2
        DECA
        BRA     KWN1
KWN3    LDA     ,Y+
        BEQ     KWN9
        CMPA    #$FF
        BEQ     KWN9
        PSHS    A
        ANDA    #$7F
        JSR     OUTCH
        PULS    A
        TSTA
        BPL     KWN3
KWN9    RTS
