* Free BASIC, files of data on the tape: OPEN, CLOSE, PRINT #, INPUT #,
* LINE INPUT # and EOF, and the deck's MOTOR and SKIPF, and the same
* statements on a disk, whose bytes dkstmt.asm and page 1's dkdata.asm
* move. Included by basic.asm; reached from
* the statement and function tables (PRINT, INPUT and LINE go through
* PRINTH, INPUTH and LINEH here, which hand anything without a # to
* stmt.asm's own).
*
* A data file is a file of the tape's blocks (file.asm's K7BLK, FINDF
* and K7FBYT) of type 1, mode $FF: its text, each PRINT # ending its
* line with CR LF as an ASCII program's lines end. One file is open at a
* time, tape or disk, under any number 1-15 the program gives it;
* writing goes out a block of 128 bytes at a time, and the machine puts
* the tape back as it was before the file should any write of it fail.
* "A" (append) is for a disk only: on the tape it answers error 21, as
* does a number that is not the open file's.
*
* The file's state and its block buffer sit past the picture in the
* form plane ($5F40-$5FFF shows nothing and only the monitor's own
* prompt and SAVEM use it), so the BASIC's page zero stays as it is.
* The block reader's BLKLEFT, BLKOPEN and BLKSUM are shared with the
* program loader (and BLKSUM lies in FBUF, where numbers are printed),
* so they are kept here between two reads.
DFNUM   EQU     $5F41           ; the number it was opened under
DFLEFT  EQU     $5F42           ; BLKLEFT, BLKOPEN and BLKSUM between reads
DFOPEN  EQU     $5F43
DFSUM   EQU     $5F44
DFPEEK  EQU     $5F45           ; 1: DFPCH read ahead (EOF); $FF: at the end
DFPCH   EQU     $5F46
DFCNT   EQU     $5F47           ; bytes in the block being written
DFBUF   EQU     $5F80           ; 128 bytes: the block being written
K7_TDATA EQU    1               ; the file type of data

DFIOERR LDB     #E_IO
        JMP     ERROR

* "#n" or "n" (1-15) into B; error 21 unless it is the open file's and
* the file is open for mode A ('I' or 'O').
DFCHAN  PSHS    A
        JSR     CHRGOT
        CMPA    #'#'
        BNE     DFCH1
        LEAU    1,U
DFCH1   JSR     GETBYT
        CMPB    DFNUM
        BNE     DFIOERR
        PULS    A
        CMPA    DFMODE
        BNE     DFIOERR
        RTS

* ---- OPEN mode$,[#]n,name$ ------------------------------------------------
OPEN    JSR     EVAL            ; the mode's first letter
        JSR     CHKSTR
        LDX     FACI
        LDB     ,X
        BEQ     DFIOERR
        LDX     1,X
        LDA     ,X
        PSHS    A
        JSR     FRETMP
        JSR     CHKCOM
        JSR     CHRGOT
        CMPA    #'#'
        BNE     OPEN1
        LEAU    1,U
OPEN1   JSR     GETBYT
        TSTB
        LBEQ    FCERR
        CMPB    #15
        LBHI    FCERR
        PSHS    B
        TST     DFMODE          ; one file at a time
        BNE     DFIOERR
        JSR     CHKCOM
        JSR     FILNAM
        TST     TEMP3+1         ; DAT unless the name gave an extension
        BNE     OPEN2
        LDD     #'D'*256+'A'
        STD     FNAME+8
        LDA     #'T'
        STA     FNAME+10
OPEN2   PULS    B
        LDA     ,S+
        TST     FDISK
        LBNE    DKOPEN
        CLR     DFDEV
        CMPA    #'I'
        BEQ     OPENI
        CMPA    #'O'
        BNE     DFIOERR
* Output: the header goes out now, so that a tape that refuses writing
* says so at the OPEN.
        STB     DFNUM
        LDX     #FNAME
        LDY     #DFBUF
OPNO1   LDA     ,X+
        STA     ,Y+
        CMPY    #DFBUF+11
        BLO     OPNO1
        LDD     #K7_TDATA*256+$FF
        STD     ,Y++
OPNO2   CLR     ,Y+
        CMPY    #DFBUF+20
        BLO     OPNO2
        LDX     #DFBUF
        LDD     #K7_HEADER*256+20
        JSR     K7BLK
        CLR     DFCNT
        LDA     #'O'
        STA     DFMODE
        RTS
* Input: the file's header found, the first data block not yet read.
OPENI   STB     DFNUM
        LDD     #K7_TDATA*256+11
        STD     TEMP4
        JSR     FINDF
        CLR     DFLEFT
        CLR     DFOPEN
        CLR     DFPEEK
        LDA     #'I'
        STA     DFMODE
        RTS
K7_HEADER EQU   0

* ---- Bytes ------------------------------------------------------------------
* A into the block being written; a full block goes out.
DFPUT   PSHS    D,X
        TST     DFDEV
        BNE     DFPUTD
        LDX     #DFBUF
        LDB     DFCNT
        STA     B,X
        INCB
        STB     DFCNT
        CMPB    #128
        BLO     DFPUT9
        BSR     DFFLUSH
DFPUT9  PULS    D,X,PC
DFPUTD  LDB     #DO_PUT         ; on the disk: into its buffer
        JSR     DKDO
        PULS    D,X,PC
* The block being written, when it holds anything, out as a data block.
* A write that fails ends the statement with the file forgotten (the
* machine has put the tape back as it was before the file).
DFFLUSH LDB     DFCNT
        BEQ     DFFL9
        LDA     DFMODE
        CLR     DFMODE
        PSHS    A
        LDX     #DFBUF
        LDA     #K7_TDATA
        JSR     K7BLK
        PULS    A
        STA     DFMODE
        CLR     DFCNT
DFFL9   RTS
* The file's next byte into A; carry set at its end (and after it).
DFGET   LDA     DFPEEK
        BEQ     DFGET1
        BMI     DFGETE
        CLR     DFPEEK
        LDA     DFPCH
        ANDCC   #$FE
        RTS
DFGET1  TST     DFDEV
        BNE     DFGETD
        LDA     DFLEFT
        STA     BLKLEFT
        LDA     DFOPEN
        STA     BLKOPEN
        LDA     DFSUM
        STA     BLKSUM
        JSR     K7FBYT
        PSHS    CC,A
        LDA     BLKLEFT
        STA     DFLEFT
        LDA     BLKOPEN
        STA     DFOPEN
        LDA     BLKSUM
        STA     DFSUM
        PULS    CC,A
        BCC     DFGET9
        LDA     #$FF
        STA     DFPEEK
DFGETE  ORCC    #$01
DFGET9  RTS
DFGETD  LDB     #DO_GET         ; on the disk
        JSR     DKDO
        CMPB    #$FF
        BEQ     DFGETD1
        ANDCC   #$FE
        RTS
DFGETD1 STB     DFPEEK
        ORCC    #$01
        RTS
* A line of the file into LINBUF, 0 terminated, up to its CR and the
* LF after it (other LFs left out), as much of it as LINBUF holds; B its
* length. Error 21 at the file's end. DFLINX: into X instead, as much
* as ends before D.
DFLINE  LDX     #LINBUF
        LDD     #LINBUF+LINMAX
DFLINX  PSHS    D,X             ; 0,S the limit, 2,S the start
        BSR     DFGET
        LBCS    DFIOERR
        BRA     DFLIN2
DFLIN1  BSR     DFGET
        BCS     DFLIN9
DFLIN2  CMPA    #K_ENTER
        BEQ     DFLIN8
        CMPA    #K_LF
        BEQ     DFLIN1
        CMPX    ,S
        BHS     DFLIN1
        STA     ,X+
        BRA     DFLIN1
DFLIN8  BSR     DFGET           ; the LF after the CR taken too
        BCS     DFLIN9
        CMPA    #K_LF
        BEQ     DFLIN9
        STA     DFPCH
        LDA     #1
        STA     DFPEEK
DFLIN9  CLR     ,X
        TFR     X,D
        SUBD    2,S
        LEAS    4,S
        RTS

* ---- CLOSE [[#]n[,[#]n ...]] ----------------------------------------------
* The file written is finished (its last block and the end block) and
* the deck stopped; CLOSE alone closes whatever is open.
CLOSE   JSR     CHRGOT
        BEQ     DFCLOSE
CLOS1   JSR     CHRGOT
        CMPA    #'#'
        BNE     CLOS2
        LEAU    1,U
CLOS2   JSR     GETBYT
        CMPB    DFNUM
        BNE     CLOS3
        BSR     DFCLOSE
CLOS3   JSR     OPTCOM
        BEQ     CLOS1
        RTS
DFCLOSE LDA     DFMODE
        BEQ     DFCL9
        TST     DFDEV
        BEQ     DFCL0
        LDB     #DO_CLOS        ; a disk file goes onto the disk now
        JMP     DKDO
DFCL0   CLR     DFMODE
        CMPA    #'O'
        BNE     DFCL1
        LBSR    DFFLUSH
        LDX     #DFBUF
        LDD     #$FF00
        JSR     K7BLK
DFCL1   LDA     #K7_CLOS
        JMP     K7DO
DFCL9   RTS

* ---- PRINT #n, ... ------------------------------------------------------------
* PRINT's own output, put together in free memory as an ASCII SAVE's
* is, then into the file.
PRINTH  JSR     CHRGOT
        CMPA    #'#'
        LBNE    PRINT
        LDA     #'O'
        LBSR    DFCHAN
        JSR     CHRGOT
        BEQ     PRH1
        JSR     CHKCOM
PRH1    LDX     STREND
        STX     OUTPTR
        INC     OUTRED
        JSR     PRINT
        CLR     OUTRED
        LDX     STREND
PRH2    CMPX    OUTPTR
        BHS     PRH9
        LDA     ,X+
        JSR     DFPUT
        BRA     PRH2
PRH9    RTS

* ---- INPUT #n, v, ... ---------------------------------------------------------
* The file's items for the variables in turn, read as a typed line's
* are, but a number also ends at a blank (PRINT # writes numbers apart
* by blanks; the number reader itself reads across them), and
* the items go on over as many lines as the variables need, each
* INPUT # starting at a line's start.
INPUTH  JSR     CHRGOT
        CMPA    #'#'
        LBNE    INPUT
        LDA     #'I'
        LBSR    DFCHAN
        JSR     CHKCOM
        CLR     INPFLG
        LBSR    DFLINE
        LDX     #LINBUF
        STX     INPPTR
INPF1   JSR     PTRGET
        PSHS    X,A
        LDX     INPPTR
INPF2   LDB     ,X              ; blanks, and lines used up, passed
        CMPB    #' '
        BNE     INPF3
        LEAX    1,X
        BRA     INPF2
INPF3   TSTB
        BNE     INPF4
        LBSR    DFLINE
        LDX     #LINBUF
        BRA     INPF2
INPF4   LDA     ,S
        CMPA    #T_STR
        BEQ     INPF4S
        TFR     X,Y             ; a number ends at a blank: cut there
INPF4A  LDB     ,Y
        BEQ     INPF4B
        CMPB    #' '
        BEQ     INPF4B
        CMPB    #','
        BEQ     INPF4B
        LEAY    1,Y
        BRA     INPF4A
INPF4B  PSHS    B,Y
        CLR     ,Y
        JSR     ITEM
        PULS    B,Y
        STB     ,Y
        TFR     Y,X
        BRA     INPF4C
INPF4S  JSR     ITEM
INPF4C  LDA     ,X
        CMPA    #','
        BNE     INPF5
        LEAX    1,X
INPF5   STX     INPPTR
        PULS    X,A
        JSR     ASSIGN
        JSR     OPTCOM
        BEQ     INPF1
        RTS

* ---- LINE INPUT #n, v$ ----------------------------------------------------------
* The file's line whole, up to a string's 255 characters (the rest to its
* CR passed over), built in free memory rather than the typed line's
* buffer; INPUT # parses its lines in that buffer, at its size.
LINEH   JSR     CHRGOT
        CMPA    #TK_FUNC
        LBNE    LINEST
        LDA     1,U
        CMPA    #FN_INPUT
        LBNE    LINEST
        PSHS    U
        LEAU    2,U
        JSR     CHRGOT
        PULS    X
        CMPA    #'#'
        BEQ     LINEH1
        TFR     X,U
        JMP     LINEST
LINEH1
        LDA     #'I'
        LBSR    DFCHAN
        JSR     CHKCOM
        JSR     PTRGET
        CMPA    #T_STR
        LBNE    TMERR
        PSHS    X
        LDD     STRBOT          ; the line, up to a string's 255, in free
        SUBD    STREND          ; memory (the assignment copies it into
        CMPD    #256            ; the string space)
        LBLO    OMERR
        LDX     STREND
        LEAY    255,X
        TFR     Y,D
        LBSR    DFLINX
        LDX     STREND
        JSR     MKTEMP
        PULS    X
        JMP     STRASG

* ---- EOF(n) ---------------------------------------------------------------------
* -1 when the file open for reading has nothing more to read.
FNEOF   JSR     PAREXP
        JSR     FRCBYT
        CMPB    DFNUM
        LBNE    DFIOERR
        LDA     DFMODE
        CMPA    #'I'
        LBNE    DFIOERR
        LDA     DFPEEK
        BNE     FNEOF1
        LBSR    DFGET
        BCS     FNEOF1
        STA     DFPCH
        LDA     #1
        STA     DFPEEK
FNEOF1  LDD     #0
        TST     DFPEEK
        BPL     FNEOF2
        LDD     #-1
FNEOF2  JMP     SETINT

* ---- MOTOR ON / OFF ----------------------------------------------------------------
* The deck's motor, through the monitor's cassette routine: an open for
* reading starts it, a close stops it.
TK_ONST EQU     $96
MOTOR   JSR     CHRGOT
        LDB     #K7_OPEN
        CMPA    #TK_ONST
        BEQ     MOT1
        LDB     #K7_CLOS
        CMPA    #TK_OFF
        LBNE    SNERR
MOT1    LEAU    1,U
        STB     K7OPC
        JMP     MK7CO

* ---- SKIPF "name" ------------------------------------------------------------
* The tape wound on past the file named (of any type and, unless the
* name gives one, any extension; "" the next file), through its end
* block, so that the next read finds the file after it.
SKIPF   JSR     FILNAM
        TST     FDISK
        LBNE    DFIOERR
        LDA     #K7_OPEN
        STA     K7OPC
        JSR     MK7CO
        CLR     BLKOPEN
SKF1    JSR     K7HEAD          ; a header, its first 11 bytes kept
        TSTA
        BNE     SKF4
        LDX     #FBUF
SKF2    TST     BLKLEFT
        BEQ     SKF3
        JSR     K7BYTE
        CMPX    #FBUF+11
        BHS     SKF2
        STA     ,X+
        BRA     SKF2
SKF3    JSR     K7BEND
        TST     FANY
        BNE     SKF6
        LDX     #FBUF           ; the name, and the extension if given
        LDY     #FNAME
        LDB     #8
        TST     TEMP3+1
        BEQ     SKF5
        LDB     #11
SKF5    LDA     ,X+
        CMPA    ,Y+
        BNE     SKF1
        DECB
        BNE     SKF5
SKF6    JSR     K7HEAD          ; its blocks, through the end block
        PSHS    A
        JSR     K7BEND
        PULS    A
        CMPA    #$FF
        BNE     SKF6
        LDA     #K7_CLOS
        JMP     K7DO
SKF4    JSR     K7BEND          ; another file's block: passed
        BRA     SKF1
