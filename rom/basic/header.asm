* Free BASIC, the cartridge header of both pages (included first by
* basic.asm and fppage.asm): the monitor starts a cartridge whose byte
* $1A is $55 plus the bytes $00-$19, modulo 256, through $1E (cold) or
* $1C (warm, a processor reset with the RAM kept). The vectors go
* through the common block, so a reset that finds either page mapped
* starts the BASIC in page 0.
        ORG     $0000
        FCB     $20
        FCC     "FREE BASIC"
        FCB     $04
        FILL    0,$1A-*
HDSUM   EQU     $20+'F'+'R'+'E'+'E'+' '+'B'+'A'+'S'+'I'+'C'+$04
        FCB     ($55+HDSUM)&$FF
        FCB     0
        FDB     X_WARM
        FDB     X_COLD
        FDB     0
