* TO7/70 free system ROM: a small monitor written from scratch for the
* emulator, assembled at build time into "to770.rom" (6144 bytes for
* $E800-$FFFF). It brings up the MC6846, both PIAs and the video planes,
* shows a 40 x 25 text screen, scans the keyboard from the 50 Hz timer
* interrupt, edits a command line and loads machine-code programs from
* tape. A user who owns the original ROM image simply puts it in place of
* this one.
*
* The machine replaces a few routines of any system ROM by traps, so some
* code here has to sit at fixed addresses:
*   $F07C  cassette byte service (JSR with the operation in $6029)
*   $F1F2  the BPL of the keyboard routine, where shifted symbols are fixed
*   $FBD3  light-pen read
*   $FCFE  the 64-entry key-code table; the machine rewrites four of its
*          bytes ($FD17, $FD19, $FD25, $FD2D) with the very codes we keep
*          there, so the table is laid out by (7 - row) x 8 + (7 - bit).
* Everything else floats in the gaps between them, except what programs
* rely on, which stays put:
*   $E800  the monitor's entry table, one JMP per routine in the order of
*          the original (ENTRY below): PUTC $E803 ... CHPL $E833
*   $FFD0  our own short table, kept for the free disk ROM, which prints
*          through it: PUTCH (A, $0D new line) $FFD0, PUTS (X) $FFD3,
*          GETKEY (B) $FFD6, CLS $FFD9, PHEX2 $FFDC, PHEX4 $FFDF, BEEP
*          $FFE2, MONITOR $FFE5, PDEC (the 24-bit number at X in decimal,
*          6 places when B is not 0) $FFE8, SHOWNM ("Found NAME.EXT" from
*          the 11 bytes at X) $FFEB. They keep every register but the
*          ones they return in (PUTS moves X past the string).
*   $FFF0  the model byte (1: TO7/70); $FFF2, the high byte of the SWI3
*          vector, is positive as on every TO machine ($60: a hook in page
*          zero), which is how programs tell a TO from an MO.
*
* Page zero ($6000-$60FF) holds the documented variables at their
* addresses (cursor, colours, STATUS, TIMEPT, K7.OPC/K7.STA, FORME,
* PLOTX/Y, the music and disk variables); our own sit in the bytes no
* documented variable uses. User RAM starts at $6100.
*
* Commands (any case): LOADM, LOAD and RUN with "NAME", "NAME.EXT",
* "CASS:NAME" or "" (the next file) and ,,R or ,R to run what loaded;
* SAVEM "NAME",start,end[,exec] (BIN unless an extension is given);
* DUMP [addr], GO addr, CLS, BEEP, HELP. With the free disk ROM at $E000
* and a disk in drive 0, a name without CASS: (or with another device,
* such as "0:NAME") is loaded from the disk, "" being its first machine-
* code file, DIR lists it and BOOT runs its boot sector, which a cold
* start also does when the sector passes its check; without that ROM
* DIR, BOOT and other devices than CASS: answer that there is no disk
* support.
*
* What programs of the time rely on beyond the table: $E800 resets the
* screen and returns, PUTC returns N and Z from B and draws mosaics
* after $0E, SWI goes through the pointer at $602F (the prompt from a
* cold start), and a tape file is read through its end block, so that a
* loader reading on through K7CO finds the next file. Keys: LEFT and RIGHT
* move, DELETE removes, INSERT opens a blank, RAZ clears the line, TOP
* goes to its start, RETURN or CNT ends it; SHIFT gives the upper
* symbols and inverts the case of letters, CAPSLOCK toggles capitals.
*
* Tape blocks are those of every TO tape: a leader of $FF bytes, the sync
* $01 $3C, a type byte ($00 header, $01 data, $FF end), a length byte n
* (the number of data bytes), the n data bytes and a checksum byte equal
* to type + n + the data bytes, modulo 256. The loader takes a $3C that
* follows any run of $FF or $01 bytes as the sync. A header holds the
* name (8 bytes, space padded), the extension (3), the file type (0 BASIC,
* 1 data, 2 machine code) and the mode (0 binary, $FF ASCII); we read its
* first 13 bytes and sum the rest. Machine-code files are records: $00,
* length (16 bits), load address (16 bits) and the bytes; then $FF, $00,
* $00 and the start address. Records may not reach into page zero
* ($6000-$60FF) nor into $E000-$FFFF.

* ---- Hardware --------------------------------------------------------

CSR6846 EQU     $E7C0           ; MC6846 status
PCR6846 EQU     $E7C1           ; CP2 drives the buzzer: bits 4,5 set, bit 3 level
DDR6846 EQU     $E7C2
PRT6846 EQU     $E7C3           ; bit 0: 0 colour plane, 1 form plane at $4000;
*                                 bits 4-6 border R, V, B, bit 2 its half-tint
TCR6846 EQU     $E7C5
TMSB    EQU     $E7C6           ; reading it acknowledges the timer interrupt
TLSB    EQU     $E7C7
SYSPA   EQU     $E7C8           ; keyboard row in, active low
SYSPB   EQU     $E7C9           ; row select (bits 0-2) and RAM bank (AND $F8)
SYSCRA  EQU     $E7CA
SYSCRB  EQU     $E7CB
GAMPA   EQU     $E7CC
GAMPB   EQU     $E7CD           ; 6-bit sound level on bits 0-5
GAMCRA  EQU     $E7CE
GAMCRB  EQU     $E7CF

VIDEO   EQU     $4000           ; 40 bytes per pixel line, 8000 bytes a plane
VIDEND  EQU     $4000+8000
ROWBYT  EQU     320             ; one text row: 8 pixel lines of 40 bytes

* Row select with the bank bits of bank 2 ($F0): every keyboard scan
* rewrites port B, and any other high bits would switch the RAM bank.
KROW0   EQU     $F0
* 2496 x 8 = 19968 cycles, one frame: 2495 gives the continuous-mode
* period just under a frame, close enough for 50 Hz.
TLATCH  EQU     2495
TCRRUN  EQU     $46             ; interrupt on, prescaler 8, continuous
BUZZLO  EQU     $38             ; CP2 output, level 0 (rest)
BUZZHI  EQU     $30             ; CP2 output, level $80

* ---- Page zero: the documented variables ----------------------------
* Programs read and write these; the machine's traps read $6029, $602A
* and $6048-$6050, and the cold reset zeroes $60D1, $60FE and $60FF.

STATUS  EQU     $6019           ; b7: semigraphics, b5: timer calls TIMEPT, b2: cursor shown
CURY    EQU     $601B           ; RANG, text cursor row 0-24
CURX    EQU     $6020           ; COLN, text cursor column 0-39
TIMEPT  EQU     $6027           ; user timer routine, ends with JMP KBIN
K7OP    EQU     $6029           ; K7.OPC: cassette operation
K7STAT  EQU     $602A           ; K7.STA: cassette status, written by the service
RSOPC   EQU     $602B           ; RS.OPC
RSSTA   EQU     $602C           ; RS.STA
SWIPT   EQU     $602F           ; where SWI goes: the prompt from a cold start
TEMPO   EQU     $6031           ; 16 bits, programs poke the low byte
DUREE   EQU     $6033           ; 16 bits, 1-96
TIMBRE  EQU     $6035
OCTAVE  EQU     $6036           ; 16 bits, 1, 2, 4, 8 or 16 (2: A at 440 Hz)
FORME   EQU     $6038           ; PLOT colour: 0-15 ink, -1..-8 paper 0-7
ATRANG  EQU     $6039           ; PUTC's character size (ESC $70-$73): b0 2x high, b1 2x wide
COLOUR  EQU     $603B           ; colour byte of the next characters
PLOTX   EQU     $603D           ; last point plotted
PLOTY   EQU     $603F
CHDRAW  EQU     $6041           ; 0: PLOT draws graphics
DKOPC   EQU     $6048           ; DK.OPC and the rest of the disk request
DKDRV   EQU     $6049
DKSTA   EQU     $604E
SEQUCE  EQU     $6059           ; PUTC: 0, or where an escape sequence stands
WARM    EQU     $60FE           ; TSTRST: warm-start mark, zeroed by the cold reset
WARMMK  EQU     $A55A
* The stack tops where the original's does; it never gets below $6081.
STACK   EQU     $60CC

* ---- Page zero: our own variables ------------------------------------
* In bytes no documented variable uses, and out of $60E7-$60F9, where
* disk loaders keep the disk ROM's public variables (DKNAM, DKCAT, DKTYP,
* DKFAT, DKMOD, DKBLK, DKTDS, DKIFA). $60D3-$60E6 and $60FA-$60FD are the
* timer interrupt's and the entry points'; $6000-$6018 belongs to the
* command line and the tape loader. (The free disk ROM keeps its own
* variables and sector buffer in RAM bank 7, out of page zero and out of
* every program's sight.)

LINLEN  EQU     $6000
LINPOS  EQU     $6001
LINX    EQU     $6002           ; column of the line's first character
DUMPAD  EQU     $6003           ; next address of DUMP
COUNT   EQU     $6005
WANTANY EQU     $6006           ; 1: take the next file, whatever its name
WANTEXG EQU     $6007           ; 1: the extension must match too
RUNFLAG EQU     $6008           ; 1: run the program once loaded
CMDKIND EQU     $6009           ; 0 LOADM, 1 LOAD or RUN
STARTAD EQU     $600A           ; with the next three, the words SAVEM hands the disk ROM
RECLEN  EQU     $600C
RECEND  EQU     $600E
NUMBER  EQU     $6010
DEVICE  EQU     $6012           ; file command: 0 any, 1 CASS:, 2 a disk device
K7SEEN  EQU     $6013           ; a byte came from the tape in this command
BLKTYPE EQU     $6014
BLKLEFT EQU     $6015           ; data bytes of the block not yet read
BLKSUM  EQU     $6016           ; running checksum of the block
BLKOPEN EQU     $6017           ; a data block is being read: check its sum at its end
STARTK  EQU     $6018           ; 1 cold start, 0 warm start
US1     EQU     $606A           ; row of a cursor positioning (US r c), as documented

FRAMES  EQU     $60D3           ; 16-bit count of timer interrupts
KHEAD   EQU     $60D5           ; key ring: next write
KTAIL   EQU     $60D6           ; key ring: next read
KCAND   EQU     $60D7           ; key position seen by the last scan, $FF none
KDOWN   EQU     $60D8           ; key position accepted and held, $FF none
KREP    EQU     $60D9           ; scans left before the next repeat
KSHIFT  EQU     $60DA           ; $80 while SHIFT is held
CURON   EQU     $60DB           ; non-zero while the cursor is drawn
BLINKT  EQU     $60DC           ; low byte of FRAMES at the last blink
CAPS    EQU     $60DD           ; $FF: letters in capitals
KROW    EQU     $60DE           ; the interrupt's own scratch: never share it
KBUF    EQU     $60DF           ; 8-byte key ring, to $60E6
KBUFN   EQU     8
TMPCH   EQU     $60FA
SWI3HK  EQU     $60FB           ; JMP: where SWI3 goes, so its vector stays in RAM

* The command line's buffers sit past the picture in the form plane
* ($5F40-$5FFF shows nothing): only the prompt uses them, always with
* that plane mapped, and user RAM stays whole.
LINBUF  EQU     $5F40           ; the line being edited, 0 terminated
LINMAX  EQU     37              ; fits after the prompt on one row
WANTNAM EQU     $5F66           ; 8 bytes, space padded, then the extension
WANTEXT EQU     WANTNAM+8       ; 3 bytes (12 with a pad byte)
HDRBUF  EQU     $5F72           ; the first 13 bytes of the last tape header
HDRMIN  EQU     13

* A program may not load over page zero or into ROM and I/O.
PROTLO  EQU     $6000
PROTHI  EQU     $60FF

* ---- Colours -------------------------------------------------------------
* Colour byte: foreground in bits 3-5, background in bits 0-2; bit 6 set
* keeps the foreground in colours 0-7 (clear adds 8), bit 7 the same for
* the background. All ours are on a blue (4) background.

TEXTCOL EQU     $C0+$38+4       ; white
TITLCOL EQU     $C0+$18+4       ; yellow
HELPCOL EQU     $C0+$30+4       ; cyan
ERRCOL  EQU     $C0+$28+4       ; magenta

* ---- Key codes -----------------------------------------------------------

* The codes GETC answers, the original's where they are known: the arrows,
* RAZ $0C, RETURN $0D, INS $1C, EFF $1D; TOP (the home key) gives $1E.
K_LEFT  EQU     $08
K_RIGHT EQU     $09
K_DOWN  EQU     $0A
K_UP    EQU     $0B
K_RAZ   EQU     $0C
K_ENTER EQU     $0D             ; RETURN, and CNT so that typed line feeds end a line
K_INS   EQU     $1C
K_DEL   EQU     $1D
K_TOP   EQU     $1E

K7SVC   EQU     $F07C

* The free disk ROM's entries (rom/cd90-640.asm): its signature at $E000,
* then the public entries of every controller ROM ($E004-$E021, which
* loaders call), then ours from $E022: the table's version, DIR, load by
* name (X: 11 bytes, B: bytes compared), load the first machine-code
* file, drive 0 check, status message, save (X: the name, Y: first
* address, count, last address, start address) and boot. They answer
* with the carry set and the message in X, or for a load the start
* address in D; they work in a RAM bank of their own and leave our stack
* and page zero alone.
DK_SIG  EQU     $E000           ; "FDOS"
DK_VER  EQU     $E022           ; 3 for the table below
DKTABV  EQU     3
DK_DIR  EQU     $E023
DK_LOADN EQU    $E026
DK_LOADF EQU    $E029
DK_CHECK EQU    $E02C
DK_MSG  EQU     $E02F
DK_SAVE EQU     $E032
DK_BOOT EQU     $E035
BOOTAD  EQU     $6200           ; where DK_BOOT leaves the boot code
* Its sector services, where every controller ROM has them (the machine
* traps them): reset, read and write one sector of the request block.
DK_RESET EQU    $E12E
DK_READ EQU     $E202
DK_WRITE EQU    $E17D

* ======================================================================
* The monitor's entry table, in the original's order: programs JSR here.
* Each routine sets up what it needs itself (none of them relies on DP),
* so games calling with their own DP are served alike.
        ORG     $E800
ENTRY   JMP     SCRRST          ; $E800 the screen reset: colours, home, clear
        JMP     PUTC            ; $E803 B: character or control code
        JMP     GETC            ; $E806 B: key code, 0 none
        JMP     KTST            ; $E809 carry: a key is down
        JMP     DRAW            ; $E80C line from PLOTX/Y to X, Y in FORME
        JMP     PLOT            ; $E80F point X, Y in FORME
        JMP     RSCO            ; $E812 serial line: none here
        JMP     K7CO            ; $E815 cassette, operation in K7.OPC
        JMP     LPEN            ; $E818 GETL, light-pen position: X, Y; carry: no pen
        JMP     LPIN            ; $E81B light-pen switch: carry while pressed
        JMP     NOTE            ; $E81E B: note $30-$3D
        JMP     GETP            ; $E821 B: colour of the point X, Y
        JMP     GETS            ; $E824 B: character under the cursor
        JMP     JOYS            ; $E827 A: stick 0/1; B direction, carry fire
        JMP     DKCO            ; $E82A disk sector, request in DK.*
        JMP     MONITOR         ; $E82D MENU: back to the prompt
        JMP     KBIN            ; $E830 where TIMEPT's routine ends
        JMP     PLOT            ; $E833 CHPL: character-mode point, as PLOT

* The character set, indexed by (code - $20) x 8: the glyphs $20-$7E come
* from the generated font.asm (made with
*   tools/fontconv/pcf2cell.py --format fcb --name FONT --width 8 --height 8
*       --xoff 1 --bold --first 32 --last 126 /usr/share/fonts/X11/misc/5x8.pcf.gz
* : each 5-pixel glyph one column in and widened by a pixel, so the text
* reads boldly on the 40-column screen); $7F is our own solid block, used
* for the colour bar of the banner.
        INCLUDE "font.asm"
        FCB     $FF,$FF,$FF,$FF,$FF,$FF,$FF,$FF  ; 7F block

* ---- Reset -------------------------------------------------------------
* A cold reset zeroes the warm-start mark, so the mark tells a power-on or
* cold reset (initialise everything, clear the user RAM) from a processor
* reset alone (keep the RAM, say so on the screen).

RESET   ORCC    #$50
        LDS     #STACK
        BSR     HWINIT
        LDD     WARM
        CMPD    #WARMMK
        BEQ     RESWARM
        LDU     #$E000          ; no call may be made while the stack is wiped
        LDD     #0
        TFR     D,X
RESCLR  PSHU    D,X
        PSHU    D,X
        PSHU    D,X
        PSHU    D,X
        CMPU    #$6000
        BHI     RESCLR
        LDD     #WARMMK
        STD     WARM
        LDD     #SWIMON
        STD     SWIPT
        LDA     #1
        STA     STARTK
        BRA     RESBOTH
RESWARM CLR     STARTK
RESBOTH BSR     VARINIT
        BSR     TIMINIT
        ANDCC   #$AF
        TST     STARTK
        BEQ     RESB1
        JSR     DKBOOTQ         ; a boot disk in drive 0 takes the machine
RESB1   JSR     CARTGO
RESBAN  JSR     BANNER
        JMP     MAIN


* MC6846: buzzer at rest, port bit 0 an output showing the form plane,
* bits 2 and 4-6 the border colour (black).
* System PIA: port A reads the keyboard rows, port B selects them (and
* keeps RAM bank 2). Game PIA: joysticks in, sound DAC out at level 0.
* (A 16-bit store writes its high byte first: DDR before PRT, CRA before
* CRB.)
HWINIT  LDA     #BUZZLO
        STA     PCR6846
        LDX     #$7505          ; DDR $75, then PRT $05
        STX     DDR6846
        CLRA
        CLRB
        STD     SYSCRA          ; both PIAs' control registers: the DDRs at hand
        STD     GAMCRA
        STA     SYSPA
        STA     GAMPA
        LDA     #$FF
        STA     SYSPB
        LDA     #$3F
        STA     GAMPB
        LDX     #$0404
        STX     SYSCRA
        STX     GAMCRA
        LDA     #KROW0
        STA     SYSPB
        CLR     GAMPB
        RTS

* Hold the timer, load the latch (the low byte write starts it once with
* the old prescaler), then the TCR write restarts it at 8 x latch.
TIMINIT LDA     #$01
        STA     TCR6846
        LDD     #TLATCH
        STA     TMSB
        STB     TLSB
        LDA     #TCRRUN
        STA     TCR6846
        RTS

* Both starts set the documented variables afresh: a warm start must not
* call a TIMEPT routine that the reset may have cut short.
VARINIT LDA     #TEXTCOL
        STA     COLOUR
        LDD     #$FFFF
        STA     CAPS
        STD     KCAND           ; and KDOWN
        CLRA
        CLRB
        STD     KHEAD           ; and KTAIL
        STD     LINLEN          ; and LINPOS
        STA     KSHIFT
        STA     CURON
        STA     CURX
        STA     CURY
        STA     SEQUCE
        STA     ATRANG
        STA     CHDRAW
        STA     FORME
        LDA     #$04            ; cursor shown, no user timer
        STA     STATUS
        LDD     #5              ; a crotchet of about half a second
        STD     TEMPO
        LDD     #24
        STD     DUREE
        LDD     #2
        STD     OCTAVE
        LDA     #$7E            ; JMP NOINT until a program sets its own
        STA     SWI3HK
        LDD     #NOINT
        STD     SWI3HK+1
        RTS

BANNER  JSR     CLS
        LDA     #TITLCOL
        LDX     #MTITLE
        BSR     PUTSCOL
        LDA     #TEXTCOL
        LDX     #MFREE
        BSR     PUTSCOL
        BSR     COLBAR
        LDA     #HELPCOL
        LDX     #MHINT
        BSR     PUTSCOL
        LDX     #MCOLD
        TST     STARTK
        BNE     BANN1
        LDX     #MWARM
BANN1   LDA     #TEXTCOL
* Prints the string at X in colour byte A, which stays the colour.
PUTSCOL STA     COLOUR
        JMP     PUTS

* One block of each of the 16 colours, two cells wide, to show both sets.
COLBAR  CLRB
COLB1   TFR     B,A
        ANDA    #7
        LSLA
        LSLA
        LSLA
        ORA     #$80+4          ; background stays blue
        CMPB    #8
        BHS     COLB2
        ORA     #$40            ; colours 0-7
COLB2   STA     COLOUR
        LDA     #$7F
        JSR     PUTCH
        JSR     PUTCH
        INCB
        CMPB    #16
        BNE     COLB1
        LDA     #TEXTCOL
        STA     COLOUR
        LDA     #K_ENTER
        JMP     PUTCH

* ---- Main loop -----------------------------------------------------------

MAIN
MONITOR
PROMPT  LDS     #STACK
        BSR     FORMPL
        BSR     SCRVARS
        TST     CURX
        BEQ     PROM1
        JSR     NEWLN
PROM1   LDX     #MPROMPT
        JSR     PUTS
        JSR     GETLINE
        JSR     EXECLN
        BRA     PROMPT

* The screen reset ($E800): programs call it to start on a clean screen
* and go on. Every register kept.
SCRRST  PSHS    CC,D
        BSR     SCRVARS
        JSR     CLS
        PULS    CC,D,PC

* What the prompt and the screen reset start from: our colours, the
* cursor shown, no escape sequence pending, characters of normal size,
* not mosaics.
SCRVARS CLR     SEQUCE
        CLR     ATRANG
        LDA     STATUS
        ANDA    #$7F
        ORA     #$04
        STA     STATUS
        LDA     #TEXTCOL
        STA     COLOUR
        RTS



* Errors unwind to the prompt from any depth: X is the message.
ERROR   LDS     #STACK
        BSR     FORMPL
        TST     CURX
        BEQ     ERR1
        JSR     NEWLN
ERR1    LDA     #ERRCOL
        BSR     PUTSCOL
        LDA     #K_ENTER
        JSR     PUTCH
        BRA     PROMPT

* ---- Screen ----------------------------------------------------------------

FORMPL  PSHS    A
        LDA     PRT6846
        ORA     #$01
        STA     PRT6846
        PULS    A,PC

COLPL   PSHS    A
        LDA     PRT6846
        ANDA    #$FE
        STA     PRT6846
        PULS    A,PC

* X := video address of the top pixel line of the cursor's cell.
VIDPTR  PSHS    D
        LDA     CURY
        LDB     #40
        MUL
        LSLB
        ROLA
        LSLB
        ROLA
        LSLB
        ROLA
        ADDB    CURX
        ADCA    #0
        ADDD    #VIDEO
        TFR     D,X
        PULS    D,PC

* Draws character A at the cursor in COLOUR, without moving the cursor;
* the plane the caller had mapped is mapped again at the end.
DRAWCH  PSHS    D,X,U
        STA     TMPCH
        LDA     PRT6846
        PSHS    A
        BSR     FORMPL
        BSR     VIDPTR
        LDA     TMPCH
        TST     STATUS
        BPL     DRCH0
        BITA    #$20
        BNE     DRCHM
DRCH0   SUBA    #$20
        CMPA    #$60
        BLO     DRCH1
        CLRA                    ; codes without a glyph show as spaces
DRCH1   LDB     #8
        MUL
        ADDD    #FONT
        TFR     D,U
        LDB     #8
DRCH2   LDA     ,U+
        STA     ,X
        LEAX    40,X
        DECB
        BNE     DRCH2
        LEAX    -ROWBYT,X
DRCHC   BSR     COLPL
        LDA     COLOUR
        LDB     #8
DRCH3   STA     ,X
        LEAX    40,X
        DECB
        BNE     DRCH3
        PULS    A
        STA     PRT6846
        LDA     TMPCH
        PULS    D,X,U,PC

* A mosaic: the cell cut in 2 columns of 4 pixels and 3 bands of 3, 2
* and 3 lines; bits 0/1 light the top band's left/right, bits 2/3 the
* middle's, bits 4/6 the bottom's (bit 5 is always set in these codes).
DRCHM   LDB     TMPCH
        BSR     MOSAIC
        STA     ,X
        STA     40,X
        STA     80,X
        LDB     TMPCH
        LSRB
        LSRB
        BSR     MOSAIC
        STA     120,X
        STA     160,X
        LDB     TMPCH
        LSRB
        LSRB
        LSRB
        LSRB
        ANDB    #$05            ; bit 4 now in bit 0, bit 6 in bit 2
        CMPB    #$04
        BLO     DRCHM1
        ORB     #$02            ; bit 6 lights the right half
DRCHM1  BSR     MOSAIC
        STA     200,X
        STA     240,X
        STA     280,X
        BRA     DRCHC

* A := the pixels of a band from bits 0 (left half) and 1 (right) of B.
MOSAIC  CLRA
        LSRB
        BCC     MOSAI1
        ORA     #$F0
MOSAI1  LSRB
        BCC     MOSAI2
        ORA     #$0F
MOSAI2  RTS

* The cursor is the cell with its form bits inverted.
CURTOG  PSHS    D,X
        JSR     VIDPTR
        LDB     #8
CURT1   LDA     ,X
        COMA
        STA     ,X
        LEAX    40,X
        DECB
        BNE     CURT1
        COM     CURON
        PULS    D,X,PC

HIDECUR TST     CURON
        BEQ     HIDE1
        BSR     CURTOG
HIDE1   RTS

* Prints A: K_ENTER starts a new line, anything else is drawn.
PUTCH   PSHS    D,X
        BSR     HIDECUR
        CMPA    #K_ENTER
        BEQ     PUTC2
        JSR     DRAWCH
        JSR     CRIGHT
        BRA     PUTC3
PUTC2   JSR     NEWLN
PUTC3   PULS    D,X,PC

* Prints the 0-terminated string at X; X ends past the terminator.
PUTS    PSHS    A
PUTS1   LDA     ,X+
        BEQ     PUTS2
        BSR     PUTCH
        BRA     PUTS1
PUTS2   PULS    A,PC

PSPACE  LDA     #$20
        BRA     PUTCH

* Hex output of A (2 digits) and D (4 digits).
PHEX4   PSHS    D
        BSR     PHEX2
        LDA     1,S
        BSR     PHEX2
        PULS    D,PC
PHEX2   PSHS    A
        LSRA
        LSRA
        LSRA
        LSRA
        BSR     PHEXD
        LDA     ,S
        ANDA    #$0F
        BSR     PHEXD
        PULS    A,PC
PHEXD   ADDA    #'0'
        CMPA    #'9'
        BLS     PHEX1
        ADDA    #7
PHEX1   BRA     PUTCH

* Moves both planes up one text row and blanks the bottom row in COLOUR.
SCROLL  PSHS    D,X
        JSR     FORMPL
        BSR     MOVEUP
        CLRA
        BSR     FILLBOT
        JSR     COLPL
        BSR     MOVEUP
        LDA     COLOUR
        BSR     FILLBOT
        JSR     FORMPL
        PULS    D,X,PC

* Pulling through U moves 4 bytes in 25 cycles: a scroll costs some five
* frames, against eight with plain loads and stores.
MOVEUP  PSHS    Y,U
        LDU     #VIDEO+ROWBYT
        LDY     #VIDEO
MOVE1   PULU    D,X
        STD     ,Y++
        STX     ,Y++
        PULU    D,X
        STD     ,Y++
        STX     ,Y++
        PULU    D,X
        STD     ,Y++
        STX     ,Y++
        PULU    D,X
        STD     ,Y++
        STX     ,Y++
        CMPY    #VIDEND-ROWBYT
        BLO     MOVE1
        PULS    Y,U,PC

FILLBOT LDX     #VIDEND-ROWBYT
FILL1   STA     ,X+
        CMPX    #VIDEND
        BLO     FILL1
        RTS

* Clears the picture: form 0, colour COLOUR.
CLS     PSHS    D,X
        JSR     HIDECUR
        JSR     FORMPL
        LDD     #0
        BSR     PLFILL
        JSR     COLPL
        LDA     COLOUR
        TFR     A,B
        BSR     PLFILL
        JSR     FORMPL
        CLR     CURX
        CLR     CURY
        PULS    D,X,PC

* Fills the shown plane's picture bytes with D, pushing down from the end.
PLFILL  PSHS    X,U
        TFR     D,X
        LDU     #VIDEND
PLFIL1  PSHU    D,X
        PSHU    D,X
        PSHU    D,X
        PSHU    D,X
        CMPU    #VIDEO
        BHI     PLFIL1
        PULS    X,U,PC

* ---- Keyboard, main side ---------------------------------------------------

* Waits for a key and returns it in B, blinking the cursor meanwhile
* unless a program turned it off (PUTC $14).
GETKEY  PSHS    A
GETK1   BSR     GETC
        BNE     GETK3
        LDA     STATUS
        BITA    #$04
        BEQ     GETK1
        LDA     FRAMES+1
        SUBA    BLINKT
        CMPA    #16             ; about three blinks a second
        BLO     GETK1
        LDA     FRAMES+1
        STA     BLINKT
        JSR     CURTOG
        BRA     GETK1
GETK3   JSR     HIDECUR
        TSTB
        PULS    A,PC

* GETC: the next key of the ring in B, 0 (and Z) when there is none.
GETC    PSHS    A,X
        CLRB
        LDA     KTAIL
        CMPA    KHEAD
        BEQ     GETC1
        LDX     #KBUF
        LDB     A,X
        INCA
        ANDA    #KBUFN-1
        STA     KTAIL
GETC1   TSTB
        PULS    A,X,PC

* ---- Line editor -----------------------------------------------------------
* Edits one line in place on the screen: typing overwrites, INSERT opens a
* space, DELETE removes the character under the cursor, RAZ clears the
* line, TOP goes to its start. RETURN or CNT ends it, wherever the cursor
* is. LINBUF holds the text, 0 terminated.

GETLINE LDA     CURX
        STA     LINX
        CLR     LINLEN
        CLR     LINPOS
GETL1   BSR     GETKEY
        CMPB    #K_ENTER
        LBEQ    GETLEND
        CMPB    #K_LEFT
        BEQ     GETLLT
        CMPB    #K_RIGHT
        BEQ     GETLRT
        CMPB    #K_DEL
        BEQ     GETLDEL
        CMPB    #K_INS
        BEQ     GETLINS
        CMPB    #K_RAZ
        LBEQ    GETLRAZ
        CMPB    #K_TOP
        BEQ     GETLTOP
        CMPB    #$20
        BLO     GETL1           ; up and down have nothing to do on one line
        LDA     LINPOS
        CMPA    LINLEN
        BLO     GETLPUT
        CMPA    #LINMAX
        BHS     GETL1
        INC     LINLEN
GETLPUT LDX     #LINBUF
        STB     A,X
        INC     LINPOS
        TFR     B,A
        JSR     PUTCH
        BRA     GETL1

GETLLT  TST     LINPOS
        BEQ     GETL1
        DEC     LINPOS
        DEC     CURX
        BRA     GETL1

GETLRT  LDA     LINPOS
        CMPA    LINLEN
        BHS     GETL1
        INC     LINPOS
        INC     CURX
        BRA     GETL1

GETLTOP CLR     LINPOS
        LDA     LINX
        STA     CURX
        BRA     GETL1

GETLDEL LDA     LINPOS
        CMPA    LINLEN
        BHS     GETL1
        LDX     #LINBUF
        LEAX    A,X
GETLD1  LDB     1,X
        STB     ,X+
        INCA
        CMPA    LINLEN
        BLO     GETLD1
        DEC     LINLEN
        BSR     REDRAW
        LBRA    GETL1

GETLINS LDA     LINLEN
        CMPA    #LINMAX
        LBHS    GETL1
        LDX     #LINBUF
        LEAX    A,X             ; X -> one past the last character
GETLI1  CMPA    LINPOS
        BLS     GETLI2
        LDB     -1,X
        STB     ,X
        LEAX    -1,X
        DECA
        BRA     GETLI1
GETLI2  LDB     #$20
        STB     ,X
        INC     LINLEN
        BSR     REDRAW
        LBRA    GETL1

GETLRAZ CLR     LINPOS
        BSR     REDRAW0
        CLR     LINLEN
        BSR     REDRAW
        LBRA    GETL1

* Redraws the line from LINPOS to its end, plus one blank for a character
* just deleted, and puts the cursor back.
REDRAW  LDB     LINLEN
        INCB
REDRAW1 LDA     LINX
        ADDA    LINPOS
        STA     CURX
        LDA     LINPOS
        LDX     #LINBUF
REDR1   PSHS    A
        CMPA    LINLEN
        LDA     A,X             ; (the carry is the compare's)
        BLO     REDR2
        LDA     #$20
REDR2   JSR     DRAWCH
        PULS    A
        INC     CURX
        INCA
        PSHS    B
        CMPA    ,S+
        BLO     REDR1
        LDA     LINX
        ADDA    LINPOS
        STA     CURX
        RTS

* Blanks the whole line: with LINPOS 0, redraw as many blanks as it has.
REDRAW0 LDB     LINLEN
        CLR     LINLEN
        BRA     REDRAW1

GETLEND LDA     LINLEN
        LDX     #LINBUF
        CLR     A,X
        LDA     LINX
        ADDA    LINLEN
        STA     CURX
        JMP     NEWLN

* ---- JOYS ------------------------------------------------------------
* Stick A (0 or 1): B := 0 at rest, 1 up, then clockwise to 8 up-left;
* carry set while its fire button is down. A and X kept. The game PIA
* reads the sticks active low on port A (stick 0 in bits 0-3: up, down,
* left, right; stick 1 in bits 4-7) and the fire buttons on port B bits
* 6 and 7.
JOYS    PSHS    A,X
        LDB     GAMPA
        TSTA
        BEQ     JOYS1
        LSRB
        LSRB
        LSRB
        LSRB
JOYS1   COMB
        ANDB    #$0F
        LDX     #JOYTAB
        LDB     B,X
        LDA     #$40
        TST     ,S
        BEQ     JOYS2
        LDA     #$80
JOYS2   ANDA    GAMPB
        SUBA    #1              ; the carry: the button's line low
        PULS    A,X,PC
* By the four lines pressed (bit 0 up, 1 down, 2 left, 3 right);
* opposite lines together read as rest.
JOYTAB  FCB     0,1,5,0,7,8,6,0,3,2,4,0,0,0,0,0

* ---- Devices ---------------------------------------------------------
* K7CO: the cassette service itself, operation in K7.OPC ($6029): $01
* open for reading, $02 read a byte into B, $10 close; $04 and $08 open
* for writing and write B, which the deck refuses while its tape is
* read-only (K7.STA $80, carry set). Writing tapes goes through the same
* service: the machine decides, nothing here changes.
K7CO    EQU     K7SVC

* RSCO: no serial or parallel line on this machine: RS.STA $80 (not
* ready), carry set.
RSCO    PSHS    A
        LDA     #$80
        STA     RSSTA
        PULS    A
        ORCC    #$01
        RTS



* Prints the 24-bit number at X in decimal: in 6 places, leading zeros
* as blanks, when B is not 0, else in as many as it needs. Every register
* kept. A copy of the number on the stack is divided by 10 until nothing
* is left, the digits stored from the end of a buffer beside it.
PDEC    PSHS    D,X,Y,U
        LEAS    -9,S            ; 0-2,S the number, 3-8,S the digits
        LDA     ,X
        LDX     1,X
        STA     ,S
        STX     1,S
        LEAU    9,S
        LDY     #0              ; digits made
PDEC1   LDB     #24             ; the number / 10, the remainder in A
        CLRA
PDEC2   LSL     2,S
        ROL     1,S
        ROL     ,S
        ROLA
        CMPA    #10
        BLO     PDEC3
        SUBA    #10
        INC     2,S
PDEC3   DECB
        BNE     PDEC2
        ADDA    #'0'
        STA     ,-U
        LEAY    1,Y
        LDA     ,S
        ORA     1,S
        ORA     2,S
        BNE     PDEC1
        TST     10,S            ; the caller's B
        BEQ     PDEC5
        TFR     Y,D
        LDA     #$20
PDEC4   CMPB    #6
        BHS     PDEC5
        JSR     PUTCH
        INCB
        BRA     PDEC4
PDEC5   LDA     ,U+
        JSR     PUTCH
        LEAY    -1,Y
        BNE     PDEC5
        LEAS    9,S
        PULS    D,X,Y,U,PC



* ======================================================================
* Cassette byte service. The machine overwrites the first two bytes with
* its trap and an RTS; left alone, the routine reports a failure.
        ORG     $F07C
K7BYTE  ORCC    #$01
        RTS

* ---- Tape, byte and block level ----------------------------------------

* Reads one byte from the tape into A; B, X, Y kept. A failure ends the
* command: "no tape" when nothing at all came, else "end of tape".
K7RD    PSHS    B
        LDA     #2
        STA     K7OP
        BSR     K7SVC
        BCS     K7RD1
        LDA     #1
        STA     K7SEEN
        TFR     B,A
        PULS    B,PC
K7RD1   LDX     #MNOTAPE
        TST     K7SEEN
        BEQ     K7RD2
        LDX     #MEOT
K7RD2   JMP     ERROR

* Finds the next block and reads its type and length: the sync is a $3C
* after a run of $FF or $01 bytes, however long (B counts them, capped).
* The checksum starts with the type and the length. B, X, Y kept.
RDHEAD  PSHS    B
RDH0    CLRB
RDH1    BSR     K7RD
        CMPA    #$3C
        BNE     RDH2
        TSTB
        BNE     RDH3
RDH2    CMPA    #$FF
        BEQ     RDH2A
        CMPA    #$01
        BNE     RDH0
RDH2A   LDB     #1
        BRA     RDH1
RDH3    BSR     K7RD
        STA     BLKTYPE
        STA     BLKSUM
        BSR     K7RD
        STA     BLKLEFT
        ADDA    BLKSUM
        STA     BLKSUM
        PULS    B,PC

* Next data byte of the block into A, summed; B, X, Y kept.
BLKBYTE BSR     K7RD
        DEC     BLKLEFT
        PSHS    A
        ADDA    BLKSUM
        STA     BLKSUM
        PULS    A,PC

* Reads what is left of the block and its checksum byte: a wrong sum ends
* the command. B, X, Y kept.
BLKEND  TST     BLKLEFT
        BEQ     BLKEND1
        BSR     BLKBYTE
        BRA     BLKEND
BLKEND1 CLR     BLKOPEN
        BSR     K7RD
        CMPA    BLKSUM
        BNE     CKSERR
        RTS

* Next byte of the file's data into A, reading blocks as they run out;
* B, X, Y kept. Each block's checksum is checked once it is read whole,
* so bytes already stored may be undone by the error that follows. A
* file cut short, or another block among its data, ends the command.
FBYTE   TST     BLKLEFT
        BNE     BLKBYTE
        TST     BLKOPEN
        BEQ     FBYT1
        BSR     BLKEND
FBYT1   BSR     RDHEAD
        LDA     BLKTYPE
        CMPA    #1
        BNE     BADFILE
        LDA     #1
        STA     BLKOPEN
        BRA     FBYTE

* Next 16-bit big-endian value of the file into D.
FWORD   BSR     FBYTE
        TFR     A,B
        BSR     FBYTE
        EXG     A,B
        RTS

CKSERR  LDX     #MCKSUM
        JMP     ERROR
BADFILE LDX     #MBADF
        JMP     ERROR

* Reads the next header block into HDRBUF, skipping any other block: its
* first 13 bytes are kept, the rest summed. A short header or a wrong sum
* ends the command.
RDHDR   JSR     RDHEAD
        LDA     BLKTYPE
        BEQ     RDHDR2
        CLR     BLKOPEN
        BSR     BLKSKIP
        BRA     RDHDR
RDHDR2  LDA     BLKLEFT
        CMPA    #HDRMIN
        BLO     RDHDR4
        LDX     #HDRBUF
        LDB     #HDRMIN
RDHDR3  BSR     BLKBYTE
        STA     ,X+
        DECB
        BNE     RDHDR3
        BRA     BLKEND
RDHDR4  BSR     BLKEND          ; a damaged header says so first
        BRA     BADFILE

* Reads past a block, its checksum byte included, unchecked: a block we
* do not want need not be whole.
BLKSKIP TST     BLKLEFT
        BEQ     BLKSKP1
        JSR     BLKBYTE
        BRA     BLKSKIP
BLKSKP1 JMP     K7RD

* After a file's last data block: its end block, `FF 00 FF` after its
* sync, read through its checksum, so that the tape stands before the
* next file, as programs reading on through K7CO expect. The end of the
* tape, or another block there (a file without an end block), ends it
* without a word, the next file's head then lost as it would be anyway.
K7TAIL  LDA     #2
        STA     K7OP
K7TAIL1 JSR     K7SVC
        BCS     K7TAIL9
        CMPB    #$3C            ; the sync, after the leader
        BNE     K7TAIL1
        JSR     K7SVC           ; the type
        BCS     K7TAIL9
        INCB
        BNE     K7TAIL9
        JSR     K7SVC           ; the length, 0
        BCS     K7TAIL9
        JSR     K7SVC           ; the checksum
K7TAIL9 RTS

* ---- Tape, writing (SAVEM) ---------------------------------------------

* One block of type A from SAVBUF's SAVN bytes: leader, sync, type,
* length, the bytes, their sum. SAVN ends at 0.
SAVBLK  PSHS    A
        CLR     K7STAT          ; a leader for every block
        LDB     #$FF
        LDA     #4
        STA     K7OP
        JSR     K7SVC
        BCS     SAVPROT
        LDA     #$01
        BSR     SAVOUT
        LDA     #$3C
        BSR     SAVOUT
        PULS    A
        STA     SAVSUM
        BSR     SAVOUT
        LDA     SAVN
        BSR     SAVOUT
        ADDA    SAVSUM
        STA     SAVSUM
        LDX     #SAVBUF
        LDB     SAVN
        BEQ     SAVBL2
SAVBL1  LDA     ,X+
        BSR     SAVOUT
        ADDA    SAVSUM
        STA     SAVSUM
        DECB
        BNE     SAVBL1
SAVBL2  LDA     SAVSUM
        BSR     SAVOUT
        CLR     SAVN
        RTS

* A onto the tape (K7CO $08); every register kept.
SAVOUT  PSHS    D
        TFR     A,B
        LDA     #8
        STA     K7OP
        JSR     K7SVC
        BCS     SAVPROT
        PULS    D,PC
* Why the service refused is said by SAVFAIL, in the ROM's free room.
SAVPROT JMP     SAVFAIL


* SWI goes where SWIPT points: a program's handler, or from a cold start
* SWIMON, back to the prompt with the interrupts on again.
SWIGO   JMP     [SWIPT]
SWIMON  ANDCC   #$AF
        JMP     PROMPT

MSAVED  FCC     "Saved"            ; SAVEM's answer
        FCB     K_ENTER,0

* Without the disk ROM, DIR and the disk forms answer with this.
NODISK  LDX     #MNODISK
        JMP     ERROR

* GETL: the pen's position, X 0-319 and Y 0-199, carry clear; with no
* pen on the picture carry set, X and Y kept. The machine serves the read
* at LPEN, where GETL's entry leads. LPIN: carry set while
* the pen's switch (MC6846 port bit 1) is pressed; A and X kept.
LPIN    PSHS    A
        LDA     PRT6846
        LSRA
        LSRA                    ; bit 1 into the carry
        PULS    A,PC

* ======================================================================
* Key conversion, entered with the key code in B and A = $80 while SHIFT
* is held. The machine's trap at $F1F2 fixes the shifted symbols and
* clears N; what it leaves shifted comes on at $F1F4.
        ORG     $F1F1
KCONV   TSTA
        BPL     KDONE           ; $F1F2: the trap's BPL, our offset
        CMPB    #$20            ; $F1F4
        BNE     KCONV2
        COM     CAPS            ; SHIFT SPACE is CAPSLOCK
        RTS
KCONV2  TFR     B,A
        ANDA    #$DF
        CMPA    #'A'
        BLO     KDONE
        CMPA    #'Z'
        BHI     KDONE
        EORB    #$20            ; SHIFT inverts the case of a letter
KDONE   LDX     #KBUF
        LDA     KHEAD
        STB     A,X
        INCA
        ANDA    #KBUFN-1
        CMPA    KTAIL
        BEQ     KDONE1          ; ring full: the key is lost, not the others
        STA     KHEAD
KDONE1  LDA     #BUZZHI         ; a click of some 300 cycles per key
        STA     PCR6846
        LDB     #60
KDONE2  DECB
        BNE     KDONE2
        LDA     #BUZZLO
        STA     PCR6846
        RTS

* ---- Keyboard, interrupt side ---------------------------------------------

* The 50 Hz timer interrupt: count the frame and scan the keyboard. The
* main program owns the video port bit; nothing here touches it. With
* STATUS bit 5 set, a program's routine at TIMEPT runs first and ends
* with JMP KBIN ($E830), S as it found it, as on the original.
IRQ     LDA     TMSB
        INC     FRAMES+1
        BNE     IRQ1
        INC     FRAMES
IRQ1    LDA     STATUS
        BITA    #$20
        BEQ     KBIN
        JMP     [TIMEPT]
* The scan selects rows through the system PIA's port B, whose upper
* bits also pick the RAM bank at $A000: the port goes back as the
* program had it, its bank and its row select.
KBIN    LDB     SYSPB
        PSHS    B
        BSR     KSCAN
        PULS    B
        STB     SYSPB
        RTI

* Finds the first key down (rows 0-6 and row 7 above SHIFT), takes it
* when two scans in a row agree, and repeats it after half a second while
* it stays down.
KSCAN   LDB     #KROW0+7
        STB     SYSPB
        LDA     SYSPA
        LDB     #$80
        BITA    #$01
        BEQ     KSC0
        CLRB
KSC0    STB     KSHIFT
        COMA
        ANDA    #$FE
        LDB     #KROW0+7
        TSTA
        BNE     KSC3
        LDB     #KROW0
KSC1    STB     SYSPB
        LDA     SYSPA
        COMA
        BNE     KSC3
        INCB
        CMPB    #KROW0+7
        BNE     KSC1
        LDA     #$FF
        BRA     KSC5
KSC3    ANDB    #7
        STB     KROW
        CLRB
KSC4    LSRA
        BCS     KSC4A
        INCB
        BRA     KSC4
KSC4A   LDA     KROW            ; position = 63 - (row x 8 + bit)
        LSLA
        LSLA
        LSLA
        PSHS    B
        ADDA    ,S+
        NEGA
        ADDA    #63
KSC5    CMPA    KCAND
        BEQ     KSC6
        STA     KCAND
        RTS
KSC6    CMPA    #$FF
        BEQ     KSCUP
        CMPA    KDOWN
        BEQ     KSCREP
        STA     KDOWN
        LDB     #25
        STB     KREP
        BRA     KEMIT
KSCREP  DEC     KREP
        BNE     KSCX
        LDB     #4
        STB     KREP
        BRA     KEMIT
KSCUP   STA     KDOWN
KSCX    RTS

* Looks up the key at position A and sends its code through KCONV.
KEMIT   LDX     #KEYTAB
        LDB     A,X
        BEQ     KSCX
        TST     CAPS
        BNE     KEMIT1
        TFR     B,A
        ANDA    #$DF
        CMPA    #'A'
        BLO     KEMIT1
        CMPA    #'Z'
        BHI     KEMIT1
        ORB     #$20
KEMIT1  LDA     KSHIFT
        JMP     KCONV

* ---- Tape, file level ------------------------------------------------------

* LOADM, LOAD and RUN: the file name in quotes, with an optional device
* "CASS:" (any other device is a disk) and extension, then ,,R or ,R to
* run the program.
C_LOADM CLR     CMDKIND
        BRA     CLOAD1
C_LOAD  LDA     #1
        STA     CMDKIND
CLOAD1  BSR     PARSEFN
        JMP     LOADF
C_RUN   LDA     #1
        STA     CMDKIND
        BSR     PARSEFN
        LDA     #1
        STA     RUNFLAG
        JMP     LOADF

* The file name and its ,,R or ,R.
PARSEFN BSR     PARSENM
        JSR     SKIPSP
        CMPA    #','
        BNE     PAREND
        LEAX    1,X
        JSR     SKIPSP
        CMPA    #'R'
        BEQ     PARF9
        CMPA    #','            ; a load offset is not supported
        LBNE    SYNERR
        LEAX    1,X
        JSR     SKIPSP
        CMPA    #'R'
        LBNE    SYNERR
PARF9   LEAX    1,X
        LDA     #1
        STA     RUNFLAG
PAREND  JMP     ENDLINE

* The quoted file name into WANTNAM/WANTEXT and DEVICE; X ends past the
* closing quote, or on the end of the line ("" or none: WANTANY).
PARSENM CLR     RUNFLAG
        CLR     DEVICE
        CLR     WANTEXG
        LDA     #1
        STA     WANTANY
        LDY     #WANTNAM
        LDD     #$2020
PARF1   STD     ,Y++
        CMPY    #WANTNAM+12
        BLO     PARF1
        JSR     SKIPSP
        TST     ,X
        BEQ     PARNX
        CMPA    #$22
        LBNE    SYNERR
        LEAX    1,X
        TFR     X,Y             ; a colon before the closing quote ends a device
PARF2   LDA     ,Y+
        BEQ     PARF4
        CMPA    #$22
        BEQ     PARF4
        CMPA    #':'
        BNE     PARF2
        LDD     ,X
        CMPD    #$4341          ; "CA"
        LBNE    DSKFILE
        LDD     2,X
        CMPD    #$5353          ; "SS"
        LBNE    DSKFILE
        LDA     4,X
        CMPA    #':'
        LBNE    DSKFILE
        LEAX    5,X
        LDA     #1
        STA     DEVICE
PARF4   LDY     #WANTNAM
        CLRB
PARF5   LDA     ,X
        BEQ     PARNX           ; an unclosed quote ends with the line
        CMPA    #$22
        BEQ     PARF8
        CMPA    #'.'
        BEQ     PARF6
        CMPB    #8
        BHS     BADNAME
        STA     ,Y+
        INCB
        CLR     WANTANY
        LEAX    1,X
        BRA     PARF5
PARF6   LEAX    1,X
        LDY     #WANTEXT
        CLRB
        LDA     #1
        STA     WANTEXG
        CLR     WANTANY
PARF7   LDA     ,X
        BEQ     PARNX
        CMPA    #$22
        BEQ     PARF8
        CMPB    #3
        BHS     BADNAME
        STA     ,Y+
        INCB
        LEAX    1,X
        BRA     PARF7
PARF8   LEAX    1,X
PARNX   RTS

BADNAME LDX     #MBADNAM
        JMP     ERROR

* Finds the file (the next one, or the first of that name), then loads
* its records and runs it when asked.
LOADF   LDA     DEVICE
        CMPA    #1
        BEQ     LOADTP
        JSR     DKREADY
        LBCC    LOADDK
        LDA     DEVICE
        LBNE    DKNONE
LOADTP  CLR     K7SEEN
        LDA     #1
        STA     K7OP
        JSR     K7SVC
        CLR     BLKOPEN
LOADF1  JSR     RDHDR
        TST     WANTANY
        BNE     LOADF3
        LDX     #HDRBUF
        LDY     #WANTNAM
        LDB     #8
        TST     WANTEXG
        BEQ     LOADF2
        LDB     #11
LOADF2  LDA     ,X+
        CMPA    ,Y+
        BNE     LOADF1
        DECB
        BNE     LOADF2
LOADF3  JSR     SHOWNAM
        LDA     HDRBUF+11
        CMPA    #2
        BEQ     LOADF4
        LDX     #MNOTMC
        TSTA
        BNE     LOADF9
        TST     CMDKIND
        BEQ     LOADF9
        LDX     #MBASIC
LOADF9  JMP     ERROR
LOADF4  CLR     BLKLEFT
        CLR     BLKOPEN
LOADF5  JSR     FBYTE
        TSTA
        BEQ     LOADREC
        CMPA    #$FF
        LBNE    BADFILE
        JSR     FWORD
        JSR     FWORD
        STD     STARTAD
        TST     BLKOPEN         ; nothing runs before its last block checked out
        BEQ     LOADF6
        JSR     BLKEND
LOADF6  JSR     K7TAIL
LOADEND TST     RUNFLAG
        BNE     LOADRUN
        LDX     #MLOADED
        JSR     PUTS
        LDD     STARTAD
        JSR     PHEX4
        LDA     #K_ENTER
        JMP     PUTCH
LOADRUN JMP     [STARTAD]

LOADREC JSR     FWORD
        STD     RECLEN
        JSR     FWORD
        TFR     D,X
        LDD     RECLEN
        BEQ     LOADF5
        TFR     X,D
        ADDD    RECLEN
        BCS     BADADDR
        SUBD    #1
        STD     RECEND
        CMPD    #$E000
        BHS     BADADDR
        CMPX    #PROTHI
        BHI     LOADR1
        CMPD    #PROTLO
        BHS     BADADDR
LOADR1  LDY     RECLEN
LOADR2  JSR     FBYTE
        STA     ,X+
        LEAY    -1,Y
        BNE     LOADR2
        BRA     LOADF5

BADADDR LDX     #MBADADR
        JMP     ERROR

* "Found NAME.EXT" from the header in HDRBUF, or from the 11 bytes at X
* (SHOWNM, which the disk ROM calls too), trailing blanks left out (and
* the dot too when there is no extension). Every register kept.
SHOWNAM LDX     #HDRBUF
SHOWNM  PSHS    D,X,Y
        TFR     X,Y
        LDX     #MFOUND
        JSR     PUTS
        TFR     Y,X
        LDB     #8
        BSR     FLDLEN
        BSR     SHOWFLD
        LEAX    8,Y
        LDB     #3
        BSR     FLDLEN
        TSTB
        BEQ     SHOWN1
        LDA     #'.'
        JSR     PUTCH
        BSR     SHOWFLD
SHOWN1  LDA     #K_ENTER
        JSR     PUTCH
        PULS    D,X,Y,PC

* B := length of the B characters at X without their trailing blanks.
FLDLEN  DECB
FLDL1   LDA     B,X
        CMPA    #$20
        BNE     FLDL2
        DECB
        BPL     FLDL1
FLDL2   INCB
        RTS

* Prints B characters at X.
SHOWFLD TSTB
        BEQ     SHOWF2
SHOWF1  LDA     ,X+
        JSR     PUTCH
        DECB
        BNE     SHOWF1
SHOWF2  RTS

* ---- Command line --------------------------------------------------------

* Folds the line to capitals and runs the command it names. Each command
* gets X just past its word. A word only matches when no letter follows,
* so LOADM is tried before LOAD.
EXECLN  LDX     #LINBUF
EXEC1   LDA     ,X
        BEQ     EXEC3
        CMPA    #'a'
        BLO     EXEC2
        CMPA    #'z'
        BHI     EXEC2
        SUBA    #$20
        STA     ,X
EXEC2   LEAX    1,X
        BRA     EXEC1
EXEC3   LDX     #LINBUF
        BSR     SKIPSP
        TST     ,X
        BEQ     EXEC9
        LDY     #CMDTAB
EXEC4   TST     ,Y
        BEQ     EXECBAD
        PSHS    X
EXEC5   LDA     ,Y+
        BEQ     EXEC7
        CMPA    ,X+
        BEQ     EXEC5
EXEC6   LDA     ,Y+
        BNE     EXEC6
        BRA     EXEC8
EXEC7   LDA     ,X
        CMPA    #'A'
        BLO     EXECGO
        CMPA    #'Z'
        BHI     EXECGO
EXEC8   LEAY    2,Y
        PULS    X
        BRA     EXEC4
EXECGO  LEAS    2,S
        JMP     [,Y]
EXEC9   RTS
EXECBAD LDX     #MUNKNOW
        JMP     ERROR

SKIPSP  LDA     ,X
        CMPA    #$20
        BNE     SKIP1
        LEAX    1,X
        BRA     SKIPSP
SKIP1   RTS

* Nothing but blanks may remain.
ENDLINE BSR     SKIPSP
        TST     ,X
        BNE     SYNERR
        RTS

SYNERR  LDX     #MSYNTAX
        JMP     ERROR

* Reads a hex number (optional $, 1 to 4 digits) into D; carry set when
* there is none.
GETHEX  BSR     SKIPSP
        CMPA    #'$'
        BNE     GETH1
        LEAX    1,X
GETH1   CLR     NUMBER
        CLR     NUMBER+1
        CLR     COUNT
GETH2   LDA     ,X
        SUBA    #'0'
        BLO     GETH5
        CMPA    #9
        BLS     GETH3
        SUBA    #7
        CMPA    #10
        BLO     GETH5
        CMPA    #15
        BHI     GETH5
GETH3   LDB     COUNT
        CMPB    #4
        BHS     SYNERR
        INC     COUNT
        LDB     #4
GETH4   ASL     NUMBER+1
        ROL     NUMBER
        DECB
        BNE     GETH4
        ORA     NUMBER+1
        STA     NUMBER+1
        LEAX    1,X
        BRA     GETH2
GETH5   LDD     NUMBER
        TST     COUNT
        BEQ     GETH6
        ANDCC   #$FE
        RTS
GETH6   ORCC    #$01
        RTS

* ---- Small commands ------------------------------------------------------

C_HELP  BSR     ENDLINE
        LDA     #HELPCOL
        STA     COLOUR
        LDX     #MHELP
        JMP     PUTS

C_CLS   BSR     ENDLINE
        JMP     CLS

C_BEEP  BSR     ENDLINE
        BRA     BEEP

C_GO    BSR     GETHEX
        BCS     SYNERR
        STD     STARTAD
        BSR     ENDLINE
        JMP     [STARTAD]

* DUMP [addr]: 8 lines of 8 bytes with their characters; without an
* address it goes on where the last one stopped.
C_DUMP  BSR     GETHEX
        BCS     DUMP1
        STD     DUMPAD
DUMP1   JSR     ENDLINE
        LDA     #8
        STA     COUNT
DUMP2   LDD     DUMPAD
        JSR     PHEX4
        LDA     #':'
        JSR     PUTCH
        LDX     DUMPAD
        LDB     #8
DUMP3   JSR     PSPACE
        LDA     ,X+
        JSR     PHEX2
        DECB
        BNE     DUMP3
        JSR     PSPACE
        LDX     DUMPAD
        LDB     #8
DUMP4   LDA     ,X+
        CMPA    #$20
        BLO     DUMP5
        CMPA    #$7E
        BLS     DUMP6
DUMP5   LDA     #'.'
DUMP6   JSR     PUTCH
        DECB
        BNE     DUMP4
        STX     DUMPAD
        TST     CURX            ; 38 characters: finish the row ourselves
        BEQ     DUMP7
        JSR     NEWLN
DUMP7   DEC     COUNT
        BNE     DUMP2
        RTS

* About 1 kHz for 0.2 s on the buzzer.
BEEP    PSHS    D,X
        LDX     #200
BEEP1   LDA     #BUZZHI
        STA     PCR6846
        BSR     BEEPDLY
        LDA     #BUZZLO
        STA     PCR6846
        BSR     BEEPDLY
        LEAX    -1,X
        BNE     BEEP1
        PULS    D,X,PC
BEEPDLY LDB     #90
BEEPD1  DECB
        BNE     BEEPD1
        RTS

* Other vectors end here until a program installs something better.
NOINT   RTI

* ---- Disk commands -------------------------------------------------------
* DIR and the disk forms of LOAD, LOADM and RUN go to the disk ROM once
* its signature is found. DSKFILE gets Y past the colon of a device other
* than CASS:, so the name is read as for the tape and the disk is a must.

C_DIR   JSR     ENDLINE
        BSR     DKHERE
        JSR     DK_DIR
        BCS     DKFAIL
        RTS

DSKFILE LDA     #2
        STA     DEVICE
        TFR     Y,X
        JMP     PARF4

* Loads from drive 0: the first machine-code file for "", else by name.
LOADDK  LDY     #DK_LOADF
        TST     WANTANY
        BNE     LOADDK3
        LDY     #DK_LOADN
        LDX     #WANTNAM
        LDB     #8
        TST     WANTEXG
        BEQ     LOADDK3
        LDB     #11
LOADDK3 JSR     ,Y
        BCS     DKFAIL
        STD     STARTAD
        JMP     LOADEND
DKFAIL  JMP     ERROR

* Carry clear when the disk ROM is there and drive 0 holds a disk.
DKREADY BSR     DKSIGN
        BNE     DKREAD1
        JMP     DK_CHECK
DKREAD1 ORCC    #$01
        RTS

* Z set when the disk ROM's signature and table version are in place.
DKSIGN  LDD     DK_SIG
        CMPD    #$4644          ; "FD"
        BNE     DKSIGN1
        LDD     DK_SIG+2
        CMPD    #$4F53          ; "OS"
        BNE     DKSIGN1
        LDA     DK_VER
        CMPA    #DKTABV
DKSIGN1 RTS

DKHERE  BSR     DKSIGN
        LBNE    NODISK
        RTS

* A disk device was named but drive 0 is empty.
DKNONE  BSR     DKHERE
        LDA     #$10
DKMSGE  JSR     DK_MSG
        JMP     ERROR

* ---- Command table -------------------------------------------------------
* A word, its terminator and the routine; the table ends with a 0. A
* disk ROM adds its commands by replacing entries such as DIR.

CMDTAB  FCC     "LOADM"
        FCB     0
        FDB     C_LOADM
        FCC     "LOAD"
        FCB     0
        FDB     C_LOAD
        FCC     "RUN"
        FCB     0
        FDB     C_RUN
        FCC     "SAVEM"
        FCB     0
        FDB     C_SAVEM
        FCC     "DIR"
        FCB     0
        FDB     C_DIR
        FCC     "BOOT"
        FCB     0
        FDB     C_BOOT
        FCC     "HELP"
        FCB     0
        FDB     C_HELP
        FCC     "CLS"
        FCB     0
        FDB     C_CLS
        FCC     "BEEP"
        FCB     0
        FDB     C_BEEP
        FCC     "DUMP"
        FCB     0
        FDB     C_DUMP
        FCC     "GO"
        FCB     0
        FDB     C_GO
        FCB     0

* ---- Messages ------------------------------------------------------------

MTITLE  FCC     "TO7/70 Free Monitor  version 1.0"
        FCB     K_ENTER,0
MFREE   FCC     "A free ROM: no original code."
        FCB     K_ENTER,0
MHINT   FCC     "Type HELP for the commands."
        FCB     K_ENTER,0
MCOLD   FCC     "Cold start"
        FCB     K_ENTER,0
MWARM   FCC     "Warm start"
        FCB     K_ENTER,0
MPROMPT FCC     "> "
        FCB     0
MHELP   FCC     "LOADM"
        FCB     $22
        FCC     "NAME"
        FCB     $22
        FCC     ",,R  load and run a program"
        FCB     K_ENTER
        FCC     "RUN"
        FCB     $22,$22
        FCC     " LOADM"
        FCB     $22,$22
        FCC     ",,R  next: disk, else tape"
        FCB     K_ENTER
        FCC     "SAVEM"
        FCB     $22
        FCC     "NAME"
        FCB     $22
        FCC     ",start,end[,exec]  save"
        FCB     K_ENTER
        FCC     "DUMP addr  GO addr"
        FCB     K_ENTER
        FCC     "BOOT  DIR  CLS  BEEP  HELP"
        FCB     K_ENTER,0
MUNKNOW FCC     "Unknown command, type HELP"
        FCB     0
MSYNTAX FCC     "Syntax error"
        FCB     0
MNODISK FCC     "No disk support in this ROM"
        FCB     0
MBADNAM FCC     "Bad file name"
        FCB     0
MNOTAPE FCC     "No tape in the recorder"
        FCB     0
MEOT    FCC     "End of tape"
        FCB     0
MCKSUM  FCC     "Tape checksum error"
        FCB     0
MBADF   FCC     "Bad tape file"
        FCB     0
MNOTMC  FCC     "Not a machine-code file"
        FCB     0
MBASIC  FCC     "BASIC file: a BASIC cartridge is needed"
        FCB     0
MBADADR FCC     "Load address not allowed"
        FCB     0
MFOUND  FCC     "Found "
        FCB     0
MLOADED FCC     "Loaded, start $"
        FCB     0


* ======================================================================
* The entry points of the original monitor (the table at $E800). The
* screen ones act on the cell at CURY/CURX (RANG/COLN) in COLOUR.

* ---- PUTC ------------------------------------------------------------
* Character or control code in B; every register kept, N and Z set from
* B as programs' print loops expect. Codes: 07 beep, 08/09 left/right, 0A
* line feed (scrolls at the bottom), 0B up, 0C clear the screen, 0D back
* to the line's start, 0E/0F semigraphic mode on/off (STATUS bit 7: the
* characters $20-$3F and $60-$7F then draw the 2 x 3 mosaics of the
* Videotex G1 set, DRAWCH), 11/14 cursor on/off, 18 erase
* to the end of the line, 1B then 4n/5n/6n ink, paper, border colour n
* (0-15), 1B 70-73 the size of the characters that follow: normal, 2x
* high, 2x wide, both (DRAWSZ; 1B 20 x and 1B 74-7F are read and
* ignored), 1F r c the cursor to
* row r - $40, column c - $40. Other codes below $20 do nothing. An
* escape sequence may be cut across calls: SEQUCE says where it stands.
PUTC    PSHS    D,X,Y,U
        LDA     PRT6846
        PSHS    A
        JSR     HIDECUR
        TFR     B,A
        LDB     SEQUCE
        LBNE    PUTSEQ
        CMPA    #$20
        BLO     PUTCTL
        LDB     ATRANG
        LBNE    DRAWSZ
        JSR     DRAWCH
PUTC1   BSR     CRIGHT
PUTCX   PULS    A
        STA     PRT6846
        TST     1,S             ; N and Z from B, which print loops test
        PULS    D,X,Y,U,PC

PUTCTL  LDX     #CTLTAB
PUTCT1  LDB     ,X
        BEQ     PUTCX
        CMPA    ,X+
        BEQ     PUTCT2
        LEAX    2,X
        BRA     PUTCT1
PUTCT2  JSR     [,X]
        BRA     PUTCX

CTLTAB  FCB     $07
        FDB     BEEP
        FCB     $08
        FDB     CLEFT
        FCB     $09
        FDB     CRIGHT
        FCB     $0A
        FDB     CDOWN
        FCB     $0B
        FDB     CUP
        FCB     $0C
        FDB     CLS
        FCB     $0D
        FDB     CCR
        FCB     $0E
        FDB     CSEMI
        FCB     $0F
        FDB     CSEMI
        FCB     $11
        FDB     CCURON
        FCB     $14
        FDB     CCUROFF
        FCB     $18
        FDB     CEOL
        FCB     $1B
        FDB     CESC
        FCB     $1F
        FDB     CUS
        FCB     0

CLEFT   TST     CURX
        BEQ     CLEFT1
        DEC     CURX
        RTS
CLEFT1  TST     CURY
        BEQ     CCR1
        LDA     #39
        STA     CURX
        DEC     CURY
        RTS
* (The cursor's moves keep A: PUTC's wide characters move on before they
* are drawn.)
CRIGHT  INC     CURX
        LDB     CURX
        CMPB    #40
        BLO     CCR1
NEWLN   CLR     CURX
CDOWN   INC     CURY
        LDB     CURY
        CMPB    #25
        BLO     CCR1
        DEC     CURY
        JMP     SCROLL
CUP     TST     CURY
        BEQ     CCR1
        DEC     CURY
        RTS
CCR     CLR     CURX
CCR1    RTS

* PUTC's printable character A at the size in ATRANG (in B, not 0), then
* the cursor moved past it, back in PUTC; characters of normal size keep
* PUTC's own short way. A 2x wide character takes its cell and the next
* and moves the cursor by two; one that would start in the last column
* starts the next line. A 2x high one takes its cell and the one above, so that
* it stands on the cursor's row as the text beside it does; on the top
* row, with nothing above, it goes one row down. The character is drawn
* in its cell as usual, then spread over the others.
DRAWSZ  BITB    #2
        BEQ     DRSZ1
        LDB     CURX
        CMPB    #39
        BLO     DRSZ1
        BSR     CRIGHT          ; to the next line's start
DRSZ1   LDB     ATRANG
        LSRB
        BCC     DRSZ2
        TST     CURY
        BNE     DRSZ2
        BSR     CDOWN
DRSZ2   JSR     DRAWCH
        LDB     ATRANG
        BEQ     DRSZ3
        JSR     FORMPL
        TFR     B,A
        ANDA    #2
        JSR     SPREAD
        JSR     COLPL
        CLRA
        BSR     SPREAD
        BITB    #2
        BEQ     DRSZ3
        BSR     CRIGHT
DRSZ3   BSR     CRIGHT
        LBRA    PUTCX

CCURON  LDA     STATUS
        ORA     #$04
        STA     STATUS
        RTS
CCUROFF LDA     STATUS
        ANDA    #$FB
        STA     STATUS
        RTS
CEOL    LDB     CURX
CEOL1   LDA     #$20
        JSR     DRAWCH
        INC     CURX
        LDA     CURX
        CMPA    #40
        BLO     CEOL1
        STB     CURX
        RTS
CESC    LDA     #2
        BRA     CSEQ
CUS     LDA     #4
CSEQ    STA     SEQUCE
        RTS

* Spreads the cursor's cell of the mapped plane, as DRAWCH left it, in
* place over the cells ATRANG asks for: 2x high writes each pixel line
* twice, from the top of the row above; 2x wide writes each line as two
* bytes, with each pixel made two when A is not 0 (the form plane), the
* byte itself in both when A is 0 (the colour plane, all COLOUR). Going
* down, no line is written before it has been read.
SPREAD  PSHS    D,X,Y
        JSR     VIDPTR
        TFR     X,Y
        LDB     #8
        LDA     ATRANG
        LSRA
        BCC     SPRD1
        LEAY    -ROWBYT,Y
        LSLB                    ; 16 lines written
SPRD1   PSHS    B               ; 0,S lines left, 1,S the caller's A
SPRD2   LDA     ,X
        TFR     A,B
        TST     1,S
        BEQ     SPRD3
        PSHS    A               ; its bits from bit 0, a 1 behind them marks the end
        ORCC    #1
        ROR     ,S
SPRDD   RORA                    ; D moves down two bits, both the bit read:
        RORB                    ; the arithmetic shift copies the one at the top
        ASRA
        RORB
        LSR     ,S
        BNE     SPRDD
        LEAS    1,S
SPRD3   STA     ,Y
        LDA     ATRANG
        BITA    #2
        BEQ     SPRD4
        STB     1,Y
SPRD4   LEAY    40,Y
        LSRA
        BCC     SPRD5
        LDB     ,S              ; 2x high: the next source line every second line
        LSRB
        BCC     SPRD6
SPRD5   LEAX    40,X
SPRD6   DEC     ,S
        BNE     SPRD2
        PULS    B
        PULS    D,X,Y,PC

* The byte after ESC (SEQUCE 2), after ESC $20 (3), after US (4: the
* row, 5: the column); A holds it, B the state.
PUTSEQ  CLR     SEQUCE
        CMPB    #2
        BNE     PUTSQ3
        CMPA    #$20
        BNE     PUTSQ1
        LDA     #3
        STA     SEQUCE
        LBRA    PUTCX
PUTSIZ  CMPA    #4              ; $74-$78, the ways of drawing: not kept
        BHS     PUTSZ1
        STA     ATRANG
PUTSZ1  LBRA    PUTCX
PUTSQ1  TFR     A,B
        ANDB    #$F0
        ANDA    #$0F
        CMPB    #$40
        BEQ     PUTINK
        CMPB    #$50
        BEQ     PUTPAP
        CMPB    #$60
        BEQ     PUTBRD
        CMPB    #$70
        BEQ     PUTSIZ
        LBRA    PUTCX
PUTSQ3  CMPB    #4
        BNE     PUTSQ5
        SUBA    #$40
        STA     US1
        LDA     #5
        STA     SEQUCE
        LBRA    PUTCX
PUTSQ5  CMPB    #5
        LBNE    PUTCX           ; ESC $20 x: whole-screen colours, not kept
        SUBA    #$40
        CMPA    #40
        LBHS    PUTCX
        LDB     US1
        CMPB    #25
        LBHS    PUTCX
        STA     CURX
        STB     CURY
        LBRA    PUTCX

* Colour n (0-15) in A as the three colour bits in B and A := $FF for
* the saturated 0-7, 0 for the pastels 8-15: callers keep the bit their
* half-tint sits in.
COLBITS TFR     A,B
        ANDB    #7
        BITA    #8
        BNE     COLBIT1
        LDA     #$FF
        RTS
COLBIT1 CLRA
        RTS

* A := colour n (0-15) in A as the ink, or the paper, of a colour byte:
* its bits 3-5 and half-tint bit 6, or its bits 0-2 and bit 7.
INKBITS BSR     COLBITS
        LSLB
        LSLB
        LSLB
        ANDA    #$40
        BRA     PAPBIT1
PAPBITS BSR     COLBITS
        ANDA    #$80
PAPBIT1 PSHS    B
        ORA     ,S+
        RTS

PUTINK  BSR     INKBITS
        LDB     COLOUR
        ANDB    #$87
        PSHS    B
        ORA     ,S+
        STA     COLOUR
        LBRA    PUTCX
PUTPAP  BSR     PAPBITS
        LDB     COLOUR
        ANDB    #$78
        PSHS    B
        ORA     ,S+
        STA     COLOUR
        LBRA    PUTCX
* The border: PRC bits 4-6 hold its R, V, B, bit 2 its half-tint. The
* copy of PRC that PUTC gives back at its end is the one to change.
PUTBRD  BSR     COLBITS
        LSLB
        LSLB
        LSLB
        LSLB
        ANDA    #$04
        PSHS    B
        ORA     ,S+
        LDB     ,S
        ANDB    #$8B
        PSHS    B
        ORA     ,S+
        STA     ,S
        LBRA    PUTCX

* KTST: carry set while a key is down or waiting; A kept.
KTST    PSHS    A
        LDA     KTAIL
        CMPA    KHEAD
        BNE     KTST1
        LDA     KCAND
        CMPA    #$FF            ; the carry: a key below $FF
        PULS    A,PC
KTST1   ORCC    #$01
        PULS    A,PC

* DKCO: one disk operation, request in DK.OPC ($6048) and the rest of
* the block (the disk ROM's public DKCO at $E004 leads here too): $02
* reads the sector into DK.BUF through the disk ROM's service, $01
* resets the controller, the head moves and density settings ($04,
* $10, $20, $40, $80) have nothing to do. $08 writes DK.BUF
* into the sector through the disk ROM's write service: the drive decides,
* and a write-protected one (every drive while the machine's media are not
* writable) answers DK.STA $01. Without the disk ROM: drive not ready
* ($10). Carry set on any failure, with DK.STA saying why.
DKCO    PSHS    A
        JSR     DKSIGN
        BNE     DKCO8
        LDA     DKOPC
        BITA    #$08
        BNE     DKCOWR
        BITA    #$02
        BNE     DKCORD
        BITA    #$01
        BNE     DKCOIN
        CLR     DKSTA           ; the carry clear too
        PULS    A
        RTS
DKCORD  PULS    A
        JMP     DK_READ
DKCOIN  PULS    A
        JMP     DK_RESET
DKCOWR  PULS    A
        JMP     DK_WRITE
DKCO8   LDA     #$10
DKCOERR STA     DKSTA
        PULS    A
        ORCC    #$01
        RTS

* ---- Disk boot -----------------------------------------------------------
* The disk ROM reads drive 0's boot sector and, when it passes its check,
* leaves the code at $6200, which runs on a clear screen with S at $60CC
* and DP at $60 (the return address it would find there is the banner's,
* should it return). DKBOOTQ comes back quietly when there is no disk ROM,
* no disk or no boot sector; BOOT says why.
DKBOOTQ JSR     DKSIGN
        BNE     DKBTQ1
        JSR     DK_BOOT
        BCC     DKBTGO
DKBTQ1  RTS

C_BOOT  JSR     ENDLINE
        JSR     DKHERE
        JSR     DK_BOOT         ; an empty drive fails as "No disk in drive 0"
        LBCS    ERROR
DKBTGO  LDS     #STACK+2
        JSR     CLS
        LDA     #STACK/256
        TFR     A,DP
        JSR     BOOTAD
        JMP     RESBAN

* PUTC $0E and $0F (in A): semigraphic mode on and off, STATUS bit 7
* the complement of the code's bit 0.
CSEMI   LDB     STATUS
        ASLB
        COMA
        LSRA
        RORB
        STB     STATUS
        RTS

* ======================================================================
* Light-pen read; the machine's trap replaces the first two bytes. Left
* alone it reports that no pen answered.
        ORG     $FBD3
LPEN    ORCC    #$01
        RTS

* ---- PLOT, GETP ------------------------------------------------------
* U := the picture byte of the point X (0-319), Y (0-199) and A := its
* bit; carry set when the point is off the screen.
PTADDR  CMPX    #320
        BHS     PTADD2
        CMPY    #200
        BHS     PTADD2
        TFR     Y,D
        LDA     #40
        MUL
        ADDD    #VIDEO
        TFR     D,U
        TFR     X,D
        BSR     LSRD3
        LEAU    D,U
        TFR     X,D
        ANDB    #7
        LDA     #$80
PTADD1  DECB
        BMI     PTADD3
        LSRA
        BRA     PTADD1
PTADD2  ORCC    #$01
        RTS
PTADD3  ANDCC   #$FE
        RTS

* D := D / 16, or D / 8 from LSRD3, unsigned.
LSRD4   LSRA
        RORB
LSRD3   LSRA
        RORB
        LSRA
        RORB
        LSRA
        RORB
        RTS

* PLOT: the point X, Y in FORME: 0-7 ink colours, 8-15 their pastels
* (the point's form bit set, its byte's ink changed), -1 to -8 paper
* colours 0-7 (the bit cleared, the byte's paper changed). PLOTX/PLOTY
* := X/Y, also for a point off the screen, which draws nothing. Every
* register kept. CHPL ($E833) lands here too: a character-mode point is
* drawn as a graphic one.
PLOT    PSHS    D,X,Y,U
        STX     PLOTX
        STY     PLOTY
        BSR     PTADDR
        BCS     PLOT9
        LDB     PRT6846
        PSHS    B
        JSR     FORMPL
        TST     FORME
        BMI     PLOT2
        ORA     ,U
        STA     ,U
        JSR     COLPL
        LDA     FORME
        JSR     INKBITS
        LDB     ,U
        ANDB    #$87
        BRA     PLOT3
PLOT2   COMA
        ANDA    ,U
        STA     ,U
        JSR     COLPL
        LDA     FORME
        COMA                    ; -1..-8: paper 0-7
        ANDA    #7
        JSR     PAPBITS
        LDB     ,U
        ANDB    #$78
PLOT3   PSHS    B
        ORA     ,S+
        STA     ,U
        PULS    B
        STB     PRT6846
PLOT9   PULS    D,X,Y,U,PC

* GETP: B := the colour (0-15) of the point X, Y: its ink when its form
* bit is set, else its paper; carry set (B 0) off the screen. Every
* other register kept.
GETP    PSHS    A,X,Y,U
        CLRB
        JSR     PTADDR
        BCS     GETP9
        LDB     PRT6846
        PSHS    B
        JSR     FORMPL
        ANDA    ,U
        JSR     COLPL
        LDB     ,U
        TSTA
        BEQ     GETP1
        LSRB                    ; the ink, with its half-tint in bit 6
        LSRB
        LSRB
        ANDB    #$0F
        BITB    #$08
        BRA     GETP2
GETP1   ANDB    #$87            ; the paper, with its half-tint in bit 7
        BITB    #$80
GETP2   BNE     GETP3
        ORB     #$08
        BRA     GETP4
GETP3   ANDB    #$07
GETP4   PULS    A
        STA     PRT6846
        ANDCC   #$FE
GETP9   PULS    A,X,Y,U,PC

* SAVEM's tape failures (SAVPROT), kept here where the ROM has room. The
* service's status tells a full card ($81) or a failing one ($82), after
* which the machine has put the tape back as it was, from a tape it may
* not write ($80).
SAVFAIL LDX     #MK7PROT
        LDA     K7STAT
        CMPA    #$81
        BNE     SAVPR1
        LDX     #MK7FULL
SAVPR1  CMPA    #$82
        BNE     SAVPR2
        LDX     #MK7WERR
SAVPR2  JMP     ERROR

MK7PROT FCC     "Tape write-protected"
        FCB     0
MK7FULL FCC     "Disk full, tape unchanged"
        FCB     0
MK7WERR FCC     "Write error, tape unchanged"
        FCB     0







* SAVEM's range refused.
SAVRNG  LDX     #MSAVRNG
        JMP     ERROR

* ======================================================================
* Key codes by matrix position: entry (7 - row) x 8 + (7 - bit). Row 7 is
* SHIFT alone; 0 marks a position with no key. STOP gives $02, which the
* line editor passes over and a BASIC takes as a break; ACCENT, which
* starts an accented letter, has nothing to do on our command line.
        ORG     $FCFE
KEYTAB  FCB     0,0,0,0,0,0,0,0                                  ; row 7
        FCB     $02,0,K_ENTER,K_ENTER,K_RAZ,$43,K_UP,$57         ; row 6: STOP ACC CNT RETURN RAZ C UP W
        FCB     $31,$2B,$41,$2A,$51,$56,K_LEFT,$58               ; row 5: 1 + A * Q V LEFT X
        FCB     $32,$25,$5A,$3A,$53,$42,K_DOWN,$20               ; row 4: 2 % Z : S B DOWN SPACE
        FCB     $33,$30,$45,$50,$44,$4D,K_RIGHT,$3C              ; row 3: 3 0 E P D M RIGHT <
        FCB     $34,$39,$52,$4F,$46,$4C,K_TOP,$3B                ; row 2: 4 9 R O F L TOP semicolon
        FCB     $35,$38,$54,$49,$47,$4B,K_INS,$2C                ; row 1: 5 8 T I G K INSERT comma
        FCB     $36,$37,$59,$55,$48,$4A,K_DEL,$4E                ; row 0: 6 7 Y U H J DELETE N

* ---- DRAW ------------------------------------------------------------
* A line from PLOTX, PLOTY to X, Y in FORME, both ends drawn, points off
* the screen left out; PLOTX/PLOTY end at X/Y. Every register kept. The
* classic error-term walk, its variables in a frame on the stack (U):
DRX1    EQU     0               ; the far end
DRY1    EQU     2
DRDX    EQU     4               ; |x1 - x0|
DRDY    EQU     6               ; -|y1 - y0|
DRSX    EQU     8               ; steps, 1 or -1
DRSY    EQU     10
DRERR   EQU     12
DRE2    EQU     14
DRAW    PSHS    D,X,Y,U
        LEAS    -16,S
        TFR     S,U
        STX     DRX1,U
        STY     DRY1,U
        LDD     #1
        STD     DRSX,U
        STD     DRSY,U
        TFR     X,D
        SUBD    PLOTX
        BPL     DRAW1
        BSR     NEGD
        LDX     #-1
        STX     DRSX,U
DRAW1   STD     DRDX,U
        TFR     Y,D
        SUBD    PLOTY
        BMI     DRAW2
        BSR     NEGD
        BRA     DRAW3
DRAW2   LDX     #-1
        STX     DRSY,U
DRAW3   STD     DRDY,U
        ADDD    DRDX,U
        STD     DRERR,U
        LDX     PLOTX
        LDY     PLOTY
DRAWLP  JSR     PLOT
        CMPX    DRX1,U
        BNE     DRAW4
        CMPY    DRY1,U
        BEQ     DRAWX
DRAW4   LDD     DRERR,U
        LSLB
        ROLA
        STD     DRE2,U
        CMPD    DRDY,U
        BLT     DRAW5
        LDD     DRERR,U
        ADDD    DRDY,U
        STD     DRERR,U
        TFR     X,D
        ADDD    DRSX,U
        TFR     D,X
DRAW5   LDD     DRE2,U
        CMPD    DRDX,U
        BGT     DRAWLP
        LDD     DRERR,U
        ADDD    DRDX,U
        STD     DRERR,U
        TFR     Y,D
        ADDD    DRSY,U
        TFR     D,Y
        BRA     DRAWLP
DRAWX   LEAS    16,S
        PULS    D,X,Y,U,PC

NEGD    COMA
        COMB
        ADDD    #1
        RTS

* ---- NOTE ------------------------------------------------------------
* B = $30 a rest, $31 DO to $3C SI, $3D the next DO (UT), played on the
* buzzer in the octave OCTAVE (1, 2, 4, 8, 16; 2 holds the A at 440 Hz)
* for DUREE x TEMPO units of 4 ms (only their low bytes count, as
* programs poke them). Another B plays nothing. Every register kept.
* The loop runs in ticks of 16 cycles: X counts to the next edge of the
* square wave, Y the ticks of the unit, U the units.
NOTETIK EQU     250             ; ticks of 16 cycles in a 4 ms unit
NOTE    PSHS    D,X,Y,U
        SUBB    #$30
        BLO     NOTEX
        CMPB    #13
        BHI     NOTEX
        PSHS    B
        LDA     DUREE+1
        LDB     TEMPO+1
        MUL
        TFR     D,U
        PULS    B
        CMPU    #0
        BEQ     NOTEX
        CLRA                    ; a rest: no edge ever changes the level
        TSTB
        BEQ     NOTE1
        DECB
        LSLB
        LDX     #NOTETAB
        LDD     B,X             ; half a period at OCTAVE 1, in cycles
        JSR     LSRD4           ; in ticks
        PSHS    D
        LDA     OCTAVE+1
NOTE0   LSRA
        BEQ     NOTE0A
        LSR     ,S
        ROR     1,S
        BRA     NOTE0
NOTE0A  PULS    D
        TFR     D,X
        LDA     #$08            ; the level bit of the buzzer's control
NOTE1   PSHS    A,X
        LEAX    1,X
        LDY     #NOTETIK
        LDB     #BUZZLO
NOTELP  LEAX    -1,X
        BNE     NOTE2
        LDX     1,S
        EORB    ,S
        STB     PCR6846
NOTE2   LEAY    -1,Y
        BNE     NOTELP
        LDY     #NOTETIK
        LEAU    -1,U
        CMPU    #0
        BNE     NOTELP
        LDB     #BUZZLO
        STB     PCR6846
        LEAS    3,S
NOTEX   PULS    D,X,Y,U,PC

* Half periods at OCTAVE 1 (the A at 220 Hz), in cycles of the 1 MHz
* processor: DO to SI, then UT.
NOTETAB FDB     3822,3608,3405,3214,3034,2863,2703
        FDB     2551,2408,2273,2145,2025,1911

* ---- GETS ------------------------------------------------------------
* B := the character under the cursor, read back from the picture by its
* form bits ($20-$7F), or 0 when the cell shows none of our glyphs. Every
* other register kept.
GETS    PSHS    A,X,Y,U
        JSR     HIDECUR
        LDA     PRT6846
        PSHS    A
        JSR     FORMPL
        JSR     VIDPTR
        LDU     #FONT
        LDB     #$20
GETS1   TFR     X,Y
        LDA     #8
        STA     TMPCH
GETS2   LDA     ,Y
        CMPA    ,U+
        BNE     GETS3
        LEAY    40,Y
        DEC     TMPCH
        BNE     GETS2
        BRA     GETS9
GETS3   LDA     TMPCH           ; the glyph's other bytes
        LEAU    A,U
        LEAU    -1,U
        INCB
        BPL     GETS1
        CLRB
GETS9   PULS    A
        STA     PRT6846
        TSTB
        PULS    A,X,Y,U,PC

* ---- Cartridge -------------------------------------------------------
* A cartridge whose header checks out takes the machine at once: its
* byte $1A equals $55 plus the bytes $00-$19, modulo 256. A cold start
* goes through the address at $1E, a warm start (a processor reset with
* the RAM kept) through $1C, with the monitor's variables, the timer and
* the screen set up. With no cartridge the window reads zeros, whose sum
* never matches.
CARTGO  LDX     #0
        LDB     #$55
CARTG1  ADDB    ,X+
        CMPX    #$1A
        BNE     CARTG1
        CMPB    ,X
        BNE     CARTG3
        JSR     CLS
        LDX     #$1C
        TST     STARTK
        BEQ     CARTG2
        LDX     #$1E
CARTG2  LDS     #STACK
        JMP     [,X]
CARTG3  RTS

* ---- SAVEM -------------------------------------------------------------
* SAVEM "NAME",start,end[,exec]: the bytes start-end as a machine-code
* file (one record, then the end record with exec, the start when not
* given) on the current device, as LOADM picks it: the disk in drive 0
* when there is one (the free disk ROM writes it into the disk's file
* system), else the tape. An end below the start or at $E000 and above
* (registers and ROM) is refused before anything is written. On tape
* it goes in the blocks the loader reads: a header of 20 bytes, data
* blocks of up to 128, the end block. Each block starts with the
* cassette service's leader (K7CO $04) and goes out byte by byte ($08);
* a tape the machine keeps read-only refuses the first write and the
* command ends with "Tape write-protected"; a write the host's disk
* refuses ends it with the reason, the tape as it was. The blocks are put together
* in SAVBUF, past the picture in the form plane.
SAVBUF  EQU     $5F80           ; 128 bytes, up to $5FFF
SAVMAX  EQU     128
SAVN    EQU     BLKLEFT         ; bytes in SAVBUF
SAVSUM  EQU     BLKSUM
SAVEX   EQU     NUMBER          ; the start address, as GETHEX left it

C_SAVEM JSR     PARSENM
        TST     WANTANY
        LBNE    BADNAME
        TST     WANTEXG         ; no extension given: BIN, as LOADM finds it
        BNE     SAVEM0
        LDD     #$4249          ; "BI"
        STD     WANTEXT
        LDA     #'N'
        STA     WANTEXT+2
SAVEM0
        LBSR    SAVARG
        STD     STARTAD
        LBSR    SAVARG
        STD     RECEND
        CMPD    #$E000
        LBHS    SAVRNG
        SUBD    STARTAD
        LBLO    SAVRNG
        ADDD    #1
        STD     RECLEN
        LDD     STARTAD
        STD     SAVEX
        JSR     SKIPSP
        CMPA    #','
        BNE     SAVEM1
        BSR     SAVARG          ; leaves it in SAVEX
SAVEM1  JSR     ENDLINE
        LDA     DEVICE
        CMPA    #1
        BEQ     SAVETP
        JSR     DKREADY
        LBCC    SAVEDK
        LDA     DEVICE
        LBNE    DKNONE
SAVETP  LDX     #WANTNAM        ; the header: name, extension, type 2, mode 0
        LDY     #SAVBUF
        LDB     #11
SAVH1   LDA     ,X+
        STA     ,Y+
        DECB
        BNE     SAVH1
        LDD     #$0200
        STD     ,Y++
        LDB     #7
SAVH2   CLR     ,Y+
        DECB
        BNE     SAVH2
        LDA     #20
        STA     SAVN
        CLRA
        LBSR    SAVBLK
        CLRA                    ; the record: $00, length, address, bytes
        BSR     SAVBYTE
        LDD     RECLEN
        BSR     SAVWORD
        LDD     STARTAD
        BSR     SAVWORD
        LDX     STARTAD
        LDY     RECLEN
SAVD1   LDA     ,X+
        BSR     SAVBYTE
        LEAY    -1,Y
        BNE     SAVD1
        LDA     #$FF            ; the end record: $FF, $0000, exec
        BSR     SAVBYTE
        LDD     #0
        BSR     SAVWORD
        LDD     SAVEX
        BSR     SAVWORD
        LDA     #1
        TST     SAVN
        BEQ     SAVD2
        LBSR    SAVBLK
SAVD2   LDA     #$FF
        LBSR    SAVBLK
SAVDONE LDX     #MSAVED
        JMP     PUTS

* Comma, then a hex number into D (and NUMBER); a syntax error otherwise.
SAVARG  JSR     SKIPSP
        CMPA    #','
        LBNE    SYNERR
        LEAX    1,X
        JSR     GETHEX
        LBCS    SYNERR
        RTS

SAVWORD PSHS    B
        BSR     SAVBYTE
        PULS    A
* A into the file's next byte; a full SAVBUF goes out as a data block.
* B, X, Y kept.
SAVBYTE PSHS    B,X
        LDX     #SAVBUF
        LDB     SAVN
        STA     B,X
        INCB
        STB     SAVN
        CMPB    #SAVMAX
        BNE     SAVB1
        LDA     #1
        LBSR    SAVBLK
SAVB1   PULS    B,X,PC

* The disk: the disk ROM writes the file from the name and the four
* words at STARTAD (start, count, end, exec).
SAVEDK  LDX     #WANTNAM
        LDY     #STARTAD
        JSR     DK_SAVE
        BCC     SAVDONE
        JMP     ERROR

* SAVEM's answer.
MSAVRNG FCC     "Address range not allowed"
        FCB     0


* ======================================================================
* Our own entry points, listed at the top of this file; the free disk ROM
* prints through PUTCH, PUTS, PDEC and SHOWNM.
        ORG     $FFD0
        JMP     PUTCH
        JMP     PUTS
        JMP     GETKEY
        JMP     CLS
        JMP     PHEX2
        JMP     PHEX4
        JMP     BEEP
        JMP     PROMPT
        JMP     PDEC            ; $FFE8
        JMP     SHOWNM          ; $FFEB

* ======================================================================
* The model byte, then the vectors. Programs test $FFF2 by its sign to
* tell a TO (positive: SWI3 into RAM) from an MO.
        ORG     $FFF0
        FCB     1               ; TO7/70
        FCB     0
        FDB     SWI3HK          ; SWI3
        FDB     NOINT           ; SWI2
        FDB     NOINT           ; FIRQ
        FDB     IRQ
        FDB     SWIGO           ; SWI
        FDB     NOINT           ; NMI
        FDB     RESET
        END
