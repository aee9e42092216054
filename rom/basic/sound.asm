* Free BASIC, the music: PLAY string. Included by basic.asm; reached
* from the statement table (BEEP is PUTC's bell, in stmt.asm). The
* string's walk is play.asm's, in page 1 beside the floating-point
* package, reached through the common block's stub X_PLAYS.
*
* Each note goes to the monitor's NOTE, which plays it on the buzzer for
* DUREE x TEMPO units of 4 ms in OCTAVE, counted in the processor's own
* cycles: a tune takes the same emulated time whatever the host's speed.
* The string's commands set NOTE's variables and keep them for the next
* PLAY, as the monitor's start-up left them before the first (T5, L24,
* O2: a crotchet of about half a second, the A at 440 Hz):
*   DO RE MI FA SO LA SI   a note, # after it a semitone up, b down
*   P                      a rest of the length in force
*   O1-O5                  the octave (OCTAVE 1, 2, 4, 8, 16)
*   L1-L96                 the length (DUREE; 24 a crotchet)
*   T1-T255                the tempo (TEMPO: units of 4 ms per length step)
*   A0-A255                the attack (TIMBRE, which the buzzer's
*                          square wave leaves unheard)
* Blanks are skipped; anything else is error 5. The STOP key breaks
* between two notes.

PLAY    JSR     EVAL
        JSR     CHKSTR
        LDX     FACI
        LDB     ,X
        LDY     1,X
        PSHS    B,Y
        JSR     FRETMP
        PULS    B,Y
* The walk comes back with X $FFFF at the string's end, or with a key
* typed between two notes in X, B and Y where it stands: STOP breaks,
* another key is kept for INKEY$ and the walk goes on.
PLAY1   JSR     X_PLAYS
        CMPX    #$FFFF
        BEQ     PLAY9
        PSHS    B
        TFR     X,D
        CMPB    #K_BREAK
        LBEQ    BREAK
        STB     KEYSAV
        PULS    B
        BRA     PLAY1
PLAY9   RTS
