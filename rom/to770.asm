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
* Everything else floats in the gaps between them, except the entry
* points that programs loaded from tape may call, which stay put:
*   $FFD0  PUTCH   print the character in A ($0D: new line)
*   $FFD3  PUTS    print the 0-terminated string at X
*   $FFD6  GETKEY  wait for a key, code in B
*   $FFD9  CLS     clear the screen
*   $FFDC  PHEX2   print A in hex
*   $FFDF  PHEX4   print D in hex
*   $FFE2  BEEP    sound the buzzer for 0.2 s
*   $FFE5  MONITOR back to the prompt (also where a program's RTS goes)
* They keep every register but the ones they return in (PUTS moves X past
* the string).
*
* Commands (any case): LOADM, LOAD and RUN with "NAME", "NAME.EXT",
* "CASS:NAME" or "" (the next file) and ,,R or ,R to run what loaded;
* DUMP [addr], GO addr, CLS, BEEP, HELP. With the free disk ROM at $E000
* and a disk in drive 0, a name without CASS: (or with another device,
* such as "0:NAME") is loaded from the disk, "" being its first machine-
* code file, and DIR lists it; without that ROM DIR and other devices
* than CASS: answer that there is no disk support. Keys: LEFT and RIGHT
* move, DELETE removes, INSERT opens a blank, RAZ clears the line, TOP
* goes to its start, RETURN or CNT ends it; SHIFT gives the upper
* symbols and inverts the case of letters, CAPSLOCK toggles capitals.
*
* Tape blocks: leader of $01 bytes, sync $3C $5A, a type byte ($00
* header, $01 data, $FF end), a length byte L = data bytes + 2 (0 meaning
* 256, so at most 254 data bytes), L - 2 data bytes and a checksum byte
* chosen so that the data bytes plus the checksum sum to 0 modulo 256
* (type and length are not summed). A header holds the name (8 bytes,
* space padded), the extension (3), the file type (0 BASIC, 1 data,
* 2 machine code) and the mode (0 binary, $FF ASCII). Machine-code files
* are records: $00, length (16 bits), load address (16 bits) and the
* bytes; then $FF, $00, $00 and the start address. Records may not reach
* into the monitor's RAM ($6000-$67FF) nor into $E000-$FFFF.

* ---- Hardware --------------------------------------------------------

CSR6846 EQU     $E7C0           ; MC6846 status
PCR6846 EQU     $E7C1           ; CP2 drives the buzzer: bits 4,5 set, bit 3 level
DDR6846 EQU     $E7C2
PRT6846 EQU     $E7C3           ; bit 0: 0 colour plane, 1 form plane at $4000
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

* ---- Monitor page --------------------------------------------------------
* The machine reads and writes $6029, $602A and $6048-$6050 during its
* traps, and the cold reset zeroes $60D1, $60FE and $60FF; our variables
* start above all of them.

K7OP    EQU     $6029           ; cassette operation: 1 start, 2 read a byte
K7STAT  EQU     $602A           ; cassette status, written by the service
WARM    EQU     $60FE           ; warm-start mark, zeroed by the cold reset
WARMMK  EQU     $A55A

CURX    EQU     $6100           ; text cursor column 0-39
CURY    EQU     $6101           ; text cursor row 0-24
COLOUR  EQU     $6102           ; colour byte of the next characters
CAPS    EQU     $6103           ; $FF: letters in capitals
FRAMES  EQU     $6104           ; 16-bit count of timer interrupts
KHEAD   EQU     $6106           ; key ring: next write
KTAIL   EQU     $6107           ; key ring: next read
KCAND   EQU     $6108           ; key position seen by the last scan, $FF none
KDOWN   EQU     $6109           ; key position accepted and held, $FF none
KREP    EQU     $610A           ; scans left before the next repeat
KSHIFT  EQU     $610B           ; $80 while SHIFT is held
CURON   EQU     $610C           ; non-zero while the cursor is drawn
BLINKT  EQU     $610D           ; low byte of FRAMES at the last blink
LINLEN  EQU     $610E
LINPOS  EQU     $610F
LINX    EQU     $6110           ; column of the line's first character
TMPCH   EQU     $6111
DUMPAD  EQU     $6112           ; next address of DUMP
K7SEEN  EQU     $6114           ; a byte came from the tape in this command
BLKTYPE EQU     $6115
BLKLEN  EQU     $6116           ; data bytes of the last block
BLKLEFT EQU     $6117           ; data bytes not yet consumed
BLKBAD  EQU     $6118           ; last block failed its checksum or length
BLKPTR  EQU     $6119
COUNT   EQU     $611B
WANTANY EQU     $611C           ; 1: take the next file, whatever its name
WANTEXG EQU     $611D           ; 1: the extension must match too
RUNFLAG EQU     $611E           ; 1: run the program once loaded
CMDKIND EQU     $611F           ; 0 LOADM, 1 LOAD or RUN
STARTAD EQU     $6120
RECLEN  EQU     $6122
RECEND  EQU     $6124
NUMBER  EQU     $6126
STARTK  EQU     $6128           ; 1 cold start, 0 warm start
KROW    EQU     $6129           ; the interrupt's own scratch: never share it
DEVICE  EQU     $612A           ; file command: 0 any, 1 CASS:, 2 a disk device
WANTNAM EQU     $6130           ; 8 bytes, space padded
WANTEXT EQU     $6138           ; 3 bytes
KBUF    EQU     $6140           ; 16-byte key ring
LINBUF  EQU     $6160           ; the line being edited, 0 terminated
LINMAX  EQU     37              ; fits after the prompt on one row
SCRBUF  EQU     $6200           ; 40 x 25 character codes of the screen
BLKBUF  EQU     $6600           ; data of the last tape block
STACK   EQU     $6800           ; grows down into $6700-$67FF
* A program may not load over the monitor's RAM or into ROM and I/O.
PROTLO  EQU     $6000
PROTHI  EQU     $67FF

* ---- Colours -------------------------------------------------------------
* Colour byte: foreground in bits 3-5, background in bits 0-2; bit 6 set
* keeps the foreground in colours 0-7 (clear adds 8), bit 7 the same for
* the background. All ours are on a blue (4) background.

TEXTCOL EQU     $C0+$38+4       ; white
TITLCOL EQU     $C0+$18+4       ; yellow
HELPCOL EQU     $C0+$30+4       ; cyan
ERRCOL  EQU     $C0+$28+4       ; magenta

* ---- Key codes -----------------------------------------------------------

K_LEFT  EQU     $08
K_RIGHT EQU     $09
K_DOWN  EQU     $0A
K_UP    EQU     $0B
K_TOP   EQU     $0C
K_ENTER EQU     $0D             ; RETURN, and CNT so that typed line feeds end a line
K_INS   EQU     $12
K_RAZ   EQU     $18
K_DEL   EQU     $7F

K7SVC   EQU     $F07C

* The free disk ROM's entry table ($E000, see rom/cd90-640.asm): its
* signature, then DIR, load by name (X: 11 bytes, B: bytes compared),
* load the first machine-code file, drive 0 check, status message. They
* borrow a 256-byte sector buffer in U and answer with the carry set and
* the message in X, or for a load the start address in D.
DK_SIG  EQU     $E000           ; "FDOS"
DK_DIR  EQU     $E005
DK_LOADN EQU    $E008
DK_LOADF EQU    $E00B
DK_CHECK EQU    $E00E
DK_MSG  EQU     $E011

* ======================================================================
        ORG     $E800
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
        JSR     HWINIT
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
        LDA     #1
        STA     STARTK
        BRA     RESBOTH
RESWARM CLR     STARTK
RESBOTH JSR     VARINIT
        JSR     TIMINIT
        ANDCC   #$AF
        JSR     BANNER
        JMP     MAIN

* MC6846: buzzer at rest, port bit 0 an output showing the form plane.
* System PIA: port A reads the keyboard rows, port B selects them (and
* keeps RAM bank 2). Game PIA: joysticks in, sound DAC out at level 0.
HWINIT  LDA     #BUZZLO
        STA     PCR6846
        LDA     #$01
        STA     DDR6846
        STA     PRT6846
        CLRA
        STA     SYSCRA
        STA     SYSPA
        STA     SYSCRB
        LDA     #$FF
        STA     SYSPB
        LDA     #$04
        STA     SYSCRA
        STA     SYSCRB
        LDA     #KROW0
        STA     SYSPB
        CLRA
        STA     GAMCRA
        STA     GAMPA
        STA     GAMCRB
        LDA     #$3F
        STA     GAMPB
        LDA     #$04
        STA     GAMCRA
        STA     GAMCRB
        CLRA
        STA     GAMPB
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

VARINIT LDA     #TEXTCOL
        STA     COLOUR
        LDA     #$FF
        STA     CAPS
        STA     KCAND
        STA     KDOWN
        CLRA
        STA     KHEAD
        STA     KTAIL
        STA     KSHIFT
        STA     CURON
        STA     CURX
        STA     CURY
        STA     LINLEN
        STA     LINPOS
        RTS

BANNER  JSR     CLS
        LDA     #TITLCOL
        STA     COLOUR
        LDX     #MTITLE
        JSR     PUTS
        LDA     #TEXTCOL
        STA     COLOUR
        LDX     #MFREE
        JSR     PUTS
        JSR     COLBAR
        LDA     #HELPCOL
        STA     COLOUR
        LDX     #MHINT
        JSR     PUTS
        LDA     #TEXTCOL
        STA     COLOUR
        LDX     #MCOLD
        TST     STARTK
        BNE     BANN1
        LDX     #MWARM
BANN1   JMP     PUTS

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
PROMPT  LDS     #STACK
        JSR     FORMPL
        LDA     #TEXTCOL
        STA     COLOUR
        TST     CURX
        BEQ     PROM1
        JSR     NEWLN
PROM1   LDX     #MPROMPT
        JSR     PUTS
        JSR     GETLINE
        JSR     EXECLN
        BRA     PROMPT

* Errors unwind to the prompt from any depth: X is the message.
ERROR   LDS     #STACK
        JSR     FORMPL
        TST     CURX
        BEQ     ERR1
        JSR     NEWLN
ERR1    LDA     #ERRCOL
        STA     COLOUR
        JSR     PUTS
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

* X := address in SCRBUF of the cursor's cell.
SCRPTR  PSHS    D
        LDA     CURY
        LDB     #40
        MUL
        ADDB    CURX
        ADCA    #0
        ADDD    #SCRBUF
        TFR     D,X
        PULS    D,PC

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

* Draws character A at the cursor in COLOUR, without moving the cursor.
DRAWCH  PSHS    D,X,U
        STA     TMPCH
        JSR     SCRPTR
        STA     ,X
        SUBA    #$20
        CMPA    #$60
        BLO     DRAW1
        CLRA                    ; codes without a glyph show as spaces
DRAW1   LDB     #8
        MUL
        ADDD    #FONT
        TFR     D,U
        JSR     VIDPTR
        LDB     #8
DRAW2   LDA     ,U+
        STA     ,X
        LEAX    40,X
        DECB
        BNE     DRAW2
        LEAX    -ROWBYT,X
        JSR     COLPL
        LDA     COLOUR
        LDB     #8
DRAW3   STA     ,X
        LEAX    40,X
        DECB
        BNE     DRAW3
        JSR     FORMPL
        LDA     TMPCH
        PULS    D,X,U,PC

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
        JSR     CURTOG
HIDE1   RTS

* Prints A: K_ENTER starts a new line, anything else is drawn.
PUTCH   PSHS    D,X
        JSR     HIDECUR
        CMPA    #K_ENTER
        BEQ     PUTC2
        JSR     DRAWCH
        INC     CURX
        LDA     CURX
        CMPA    #40
        BLO     PUTC3
PUTC2   JSR     NEWLN
PUTC3   PULS    D,X,PC

NEWLN   CLR     CURX
        INC     CURY
        LDA     CURY
        CMPA    #25
        BLO     NEWL1
        DEC     CURY
        JSR     SCROLL
NEWL1   RTS

* Prints the 0-terminated string at X; X ends past the terminator.
PUTS    PSHS    A
PUTS1   LDA     ,X+
        BEQ     PUTS2
        JSR     PUTCH
        BRA     PUTS1
PUTS2   PULS    A,PC

PSPACE  LDA     #$20
        JMP     PUTCH

* Hex output of A (2 digits) and D (4 digits).
PHEX4   PSHS    D
        JSR     PHEX2
        LDA     1,S
        JSR     PHEX2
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
PHEX1   JMP     PUTCH

* Moves both planes and the text buffer up one text row and blanks the
* bottom row in COLOUR.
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
        LDX     #SCRBUF
SCRL1   LDD     40,X
        STD     ,X++
        CMPX    #SCRBUF+960
        BLO     SCRL1
        LDD     #$2020
SCRL2   STD     ,X++
        CMPX    #SCRBUF+1000
        BLO     SCRL2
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

* Clears the picture (form 0, colour COLOUR) and the text buffer.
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
        LDX     #SCRBUF
        LDD     #$2020
CLS3    STD     ,X++
        CMPX    #SCRBUF+1000
        BLO     CLS3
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

* Waits for a key and returns it in B, blinking the cursor meanwhile.
GETKEY  PSHS    A,X
GETK1   LDA     KTAIL
        CMPA    KHEAD
        BNE     GETK3
        LDA     FRAMES+1
        SUBA    BLINKT
        CMPA    #16             ; about three blinks a second
        BLO     GETK1
        LDA     FRAMES+1
        STA     BLINKT
        JSR     CURTOG
        BRA     GETK1
GETK3   JSR     HIDECUR
        LDX     #KBUF
        LDB     A,X
        INCA
        ANDA    #15
        STA     KTAIL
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
GETL1   JSR     GETKEY
        CMPB    #K_ENTER
        LBEQ    GETLEND
        CMPB    #K_LEFT
        LBEQ    GETLLT
        CMPB    #K_RIGHT
        LBEQ    GETLRT
        CMPB    #K_DEL
        LBEQ    GETLDEL
        CMPB    #K_INS
        LBEQ    GETLINS
        CMPB    #K_RAZ
        LBEQ    GETLRAZ
        CMPB    #K_TOP
        LBEQ    GETLTOP
        CMPB    #$20
        LBLO    GETL1           ; up and down have nothing to do on one line
        LDA     LINPOS
        CMPA    LINLEN
        LBLO    GETLPUT
        CMPA    #LINMAX
        LBHS    GETL1
        INC     LINLEN
GETLPUT LDX     #LINBUF
        STB     A,X
        INC     LINPOS
        TFR     B,A
        JSR     PUTCH
        LBRA    GETL1

GETLLT  TST     LINPOS
        LBEQ    GETL1
        DEC     LINPOS
        DEC     CURX
        LBRA    GETL1

GETLRT  LDA     LINPOS
        CMPA    LINLEN
        LBHS    GETL1
        INC     LINPOS
        INC     CURX
        LBRA    GETL1

GETLTOP CLR     LINPOS
        LDA     LINX
        STA     CURX
        LBRA    GETL1

GETLDEL LDA     LINPOS
        CMPA    LINLEN
        LBHS    GETL1
        LDX     #LINBUF
        LEAX    A,X
GETLD1  LDB     1,X
        STB     ,X+
        INCA
        CMPA    LINLEN
        LBLO    GETLD1
        DEC     LINLEN
        BSR     REDRAW
        LBRA    GETL1

GETLINS LDA     LINLEN
        CMPA    #LINMAX
        LBHS    GETL1
        LDX     #LINBUF
        LEAX    A,X             ; X -> one past the last character
GETLI1  CMPA    LINPOS
        LBLS    GETLI2
        LDB     -1,X
        STB     ,X
        LEAX    -1,X
        DECA
        LBRA    GETLI1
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
REDR1   CMPA    LINLEN
        BHS     REDR2
        PSHS    A
        LDA     A,X
        JSR     DRAWCH
        PULS    A
        BRA     REDR3
REDR2   PSHS    A
        LDA     #$20
        JSR     DRAWCH
        PULS    A
REDR3   INC     CURX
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
        JSR     K7SVC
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

* Reads the next block into BLKBUF: type in BLKTYPE, data count in BLKLEN
* and BLKLEFT, BLKBAD non-zero when its length or checksum is wrong.
RDBLK   PSHS    B,X,Y
RDB1    JSR     K7RD
        CMPA    #$3C
        BNE     RDB1
RDB2    JSR     K7RD
        CMPA    #$5A
        BEQ     RDB3
        CMPA    #$3C
        BEQ     RDB2
        BRA     RDB1
RDB3    JSR     K7RD
        STA     BLKTYPE
        CLR     BLKBAD
        CLR     BLKLEN
        CLR     BLKLEFT
        JSR     K7RD
        SUBA    #2
        BHS     RDB4
        CMPA    #$FE            ; length 0 stands for 256: 254 data bytes
        BEQ     RDB4
        INC     BLKBAD          ; length 1 cannot even hold the checksum
        BRA     RDB7
RDB4    STA     BLKLEN
        STA     BLKLEFT
        STA     COUNT
        LDX     #BLKBUF
        STX     BLKPTR
        CLRB
        TSTA
        BEQ     RDB6
RDB5    JSR     K7RD
        STA     ,X+
        PSHS    A
        ADDB    ,S+
        DEC     COUNT
        BNE     RDB5
RDB6    JSR     K7RD
        PSHS    A
        ADDB    ,S+
        BEQ     RDB7
        INC     BLKBAD
RDB7    PULS    B,X,Y,PC

* Next byte of the file's data into A, reading blocks as they run out;
* B, X, Y kept. A damaged block or a file cut short ends the command.
FBYTE   TST     BLKLEFT
        BNE     FBYT2
FBYT1   JSR     RDBLK
        TST     BLKBAD
        BNE     CKSERR
        LDA     BLKTYPE
        CMPA    #1
        BNE     BADFILE
        TST     BLKLEFT
        BEQ     FBYT1
FBYT2   PSHS    X
        LDX     BLKPTR
        LDA     ,X+
        STX     BLKPTR
        DEC     BLKLEFT
        PULS    X,PC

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

* ======================================================================
* Key conversion, entered with the key code in B and A = $80 while SHIFT
* is held. The machine's trap at $F1F2 fixes the shifted symbols and
* clears N; what it leaves shifted comes on at $F1F4.
        ORG     $F1F1
KCONV   TSTA
        BPL     KDONE           ; $F1F2: the trap's BPL, our offset
        CMPB    #'A'            ; $F1F4
        BNE     KCONV1
        LDB     #$60            ; SHIFT A is the grave accent
        BRA     KDONE
KCONV1  CMPB    #$20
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
        ANDA    #15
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
* main program owns the video port bit; nothing here touches it.
IRQ     LDA     TMSB
        LDD     FRAMES
        ADDD    #1
        STD     FRAMES
        BSR     KSCAN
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
CLOAD1  JSR     PARSEFN
        JMP     LOADF
C_RUN   LDA     #1
        STA     CMDKIND
        JSR     PARSEFN
        LDA     #1
        STA     RUNFLAG
        JMP     LOADF

PARSEFN CLR     RUNFLAG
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
        LBEQ    PAREND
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
        BEQ     PAREND          ; an unclosed quote ends with the line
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
        BEQ     PAREND
        CMPA    #$22
        BEQ     PARF8
        CMPB    #3
        BHS     BADNAME
        STA     ,Y+
        INCB
        LEAX    1,X
        BRA     PARF7
PARF8   LEAX    1,X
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
LOADF1  JSR     RDBLK
        LDA     BLKTYPE
        BNE     LOADF1
        TST     BLKBAD
        LBNE    CKSERR
        LDA     BLKLEN
        CMPA    #13
        LBLO    BADFILE
        TST     WANTANY
        BNE     LOADF3
        LDX     #BLKBUF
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
        LDA     BLKBUF+11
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
LOADF5  JSR     FBYTE
        TSTA
        BEQ     LOADREC
        CMPA    #$FF
        LBNE    BADFILE
        JSR     FWORD
        JSR     FWORD
        STD     STARTAD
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

* "Found NAME.EXT" from the header in BLKBUF, trailing blanks left out
* (and the dot too when there is no extension).
SHOWNAM LDX     #MFOUND
        JSR     PUTS
        LDX     #BLKBUF
        LDB     #8
        BSR     FLDLEN
        BSR     SHOWFLD
        LDX     #BLKBUF+8
        LDB     #3
        BSR     FLDLEN
        TSTB
        BEQ     SHOWN1
        LDA     #'.'
        JSR     PUTCH
        BSR     SHOWFLD
SHOWN1  LDA     #K_ENTER
        JMP     PUTCH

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
        JSR     SKIPSP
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

C_HELP  JSR     ENDLINE
        LDA     #HELPCOL
        STA     COLOUR
        LDX     #MHELP
        JMP     PUTS

C_CLS   JSR     ENDLINE
        JMP     CLS

C_BEEP  JSR     ENDLINE
        JMP     BEEP

* Without the disk ROM, DIR and the disk forms answer with this.
NODISK  LDX     #MNODISK
        JMP     ERROR

C_GO    JSR     GETHEX
        BCS     SYNERR
        STD     STARTAD
        JSR     ENDLINE
        JMP     [STARTAD]

* DUMP [addr]: 8 lines of 8 bytes with their characters; without an
* address it goes on where the last one stopped.
C_DUMP  JSR     GETHEX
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
        LDU     #BLKBUF
        JSR     DK_DIR
        BCS     DKFAIL
        RTS

DSKFILE LDA     #2
        STA     DEVICE
        TFR     Y,X
        JMP     PARF4

* Loads from drive 0: the first machine-code file for "", else by name.
LOADDK  LDU     #BLKBUF
        TST     WANTANY
        BEQ     LOADDK1
        JSR     DK_LOADF
        BRA     LOADDK3
LOADDK1 LDX     #WANTNAM
        LDB     #8
        TST     WANTEXG
        BEQ     LOADDK2
        LDB     #11
LOADDK2 JSR     DK_LOADN
LOADDK3 BCS     DKFAIL
        STD     STARTAD
        JMP     LOADEND
DKFAIL  JMP     ERROR

* Carry clear when the disk ROM is there and drive 0 holds a disk.
DKREADY BSR     DKSIGN
        BNE     DKREAD1
        JMP     DK_CHECK
DKREAD1 ORCC    #$01
        RTS

* Z set when the disk ROM's signature is in place.
DKSIGN  LDD     DK_SIG
        CMPD    #$4644          ; "FD"
        BNE     DKSIGN1
        LDD     DK_SIG+2
        CMPD    #$4F53          ; "OS"
DKSIGN1 RTS

DKHERE  BSR     DKSIGN
        LBNE    NODISK
        RTS

* A disk device was named but drive 0 is empty.
DKNONE  BSR     DKHERE
        LDA     #$10
        JSR     DK_MSG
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
        FCC     "DIR"
        FCB     0
        FDB     C_DIR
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
MFREE   FCC     "A free ROM written from scratch for"
        FCB     K_ENTER
        FCC     "this emulator: no original code."
        FCB     K_ENTER,0
MHINT   FCC     "Type HELP for the list of commands."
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
        FCC     "LOAD"
        FCB     $22,$22
        FCC     ",,R  RUN"
        FCB     $22,$22
        FCC     "  the next one on tape"
        FCB     K_ENTER
        FCC     "DUMP addr        show memory in hex"
        FCB     K_ENTER
        FCC     "GO addr          call a routine"
        FCB     K_ENTER
        FCC     "CLS  BEEP  DIR  HELP"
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
* Light-pen read; the machine's trap replaces the first two bytes. Left
* alone it reports that no pen answered.
        ORG     $FBD3
LPEN    ORCC    #$01
        RTS

* ======================================================================
* Key codes by matrix position: entry (7 - row) x 8 + (7 - bit). Row 7 is
* SHIFT alone; 0 marks a position with no key.
        ORG     $FCFE
KEYTAB  FCB     0,0,0,0,0,0,0,0                                  ; row 7
        FCB     0,0,K_ENTER,K_ENTER,K_RAZ,$43,K_UP,$57           ; row 6: CNT RETURN RAZ C UP W
        FCB     $31,$2B,$41,$2A,$51,$56,K_LEFT,$58               ; row 5: 1 + A * Q V LEFT X
        FCB     $32,$25,$5A,$3A,$53,$42,K_DOWN,$20               ; row 4: 2 % Z : S B DOWN SPACE
        FCB     $33,$30,$45,$50,$44,$4D,K_RIGHT,$3C              ; row 3: 3 0 E P D M RIGHT <
        FCB     $34,$39,$52,$4F,$46,$4C,K_TOP,$3B                ; row 2: 4 9 R O F L TOP semicolon
        FCB     $35,$38,$54,$49,$47,$4B,K_INS,$2C                ; row 1: 5 8 T I G K INSERT comma
        FCB     $36,$37,$59,$55,$48,$4A,K_DEL,$4E                ; row 0: 6 7 Y U H J DELETE N

* ======================================================================
* Entry points for programs, listed at the top of this file.
        ORG     $FFD0
        JMP     PUTCH
        JMP     PUTS
        JMP     GETKEY
        JMP     CLS
        JMP     PHEX2
        JMP     PHEX4
        JMP     BEEP
        JMP     PROMPT

* ======================================================================
        ORG     $FFF2
        FDB     NOINT           ; SWI3
        FDB     NOINT           ; SWI2
        FDB     NOINT           ; FIRQ
        FDB     IRQ
        FDB     NOINT           ; SWI
        FDB     NOINT           ; NMI
        FDB     RESET
        END
