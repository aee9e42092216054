* Free BASIC, the places both pages share for the disk's files of data:
* the operations page 0 asks of page 1's disk code (dkdata.asm) through
* the X_DISK stub, the open file's state and the disk code's scratch in
* the form plane past the picture ($5F40-$5F7F: nothing shows there and
* the monitor uses it only at its own prompt), the string space's floor
* in page zero, and the disk errors' codes. Included by basic.asm and
* fppage.asm.
DO_OPNI EQU     0               ; OPEN "I": FNAME on drive FDISK-1
DO_OPNO EQU     1               ; OPEN "O"
DO_OPNA EQU     2               ; OPEN "A"
DO_GET  EQU     3               ; the next byte into A (B $FF: the end)
DO_PUT  EQU     4               ; A into the file
DO_CLOS EQU     5               ; CLOSE: a file written goes onto the disk
DO_DIR  EQU     6               ; DIR of drive FDISK-1
DO_KILL EQU     7               ; KILL FNAME
DO_NAME EQU     8               ; NAME DVOLD (drive DVOLDD-1) AS FNAME
DO_DSKF EQU     9               ; DSKF: the free blocks into A
DO_INI  EQU     10              ; DSKINI
DO_ROOM EQU     11              ; SAVE: room for TEMP5 bytes and an entry?
DO_CHAIN EQU    12              ; LOAD: the chain from block A in [ZFAT] sound?
DO_COUNT EQU    13

E_DF    EQU     23              ; Disk full
E_WP    EQU     24              ; Disk write-protected
E_FE    EQU     25              ; File already exists

STRFLR  EQU     $62D8           ; the string space's floor (STRBOT below
*                                 it by the open disk file's buffer)

* The file open (dfile.asm keeps the tape's beside it, from $5F40).
DFMODE  EQU     $5F40           ; 0 closed, 'I' or 'O'
DFDEV   EQU     $5F48           ; 0 the tape, 1-4 drive 0-3
DFNAM   EQU     $5F49           ; its name, 8 + 3
DFFREE  EQU     $5F54           ; writing: the blocks free at its OPEN
DFNCH   EQU     $5F55           ;   its sectors held in memory
DFCCNT  EQU     $5F57           ;   bytes in the newest
DRBLK   EQU     $5F58           ; reading: the block
DRSIDX  EQU     $5F59           ;   its sectors read
DRNSEC  EQU     $5F5A           ;   its sectors the file uses
DRLAST  EQU     $5F5B           ;   it is the file's last
DRLEFT  EQU     $5F5C           ;   bytes of the sector not yet taken
DRPTR   EQU     $5F5D           ;   the next of them
DRLSTN  EQU     $5F5F           ;   bytes in the file's last sector
DFOLD   EQU     $5F60           ; CLOSE: the replaced file's first block
* The disk code's scratch, for one operation.
DVSTK   EQU     $5F61           ; the stack at its entry
DVOPF   EQU     $5F63           ; a failure drops the file being opened
DVDRV   EQU     $5F64           ; the drive
DVFAT   EQU     $5F65           ; the table's buffer
DVDIR   EQU     $5F67           ; a sector's buffer
DVNAMP  EQU     $5F69           ; the name looked for
DVTMP   EQU     $5F6B
DVSECN  EQU     $5F6C           ; the directory sector scanned
DVFS    EQU     $5F6D           ; the entry found: sector (0 none)
DVFO    EQU     $5F6E           ;   and place
DVES    EQU     $5F6F           ; the first free entry: sector (0 none)
DVEO    EQU     $5F70           ;   and place
DVFIRST EQU     $5F71           ; CLOSE: the new chain's first block
DVPREV  EQU     $5F72           ;   the block before
DVLEFT  EQU     $5F73           ;   sectors not yet placed or written
DVPTR   EQU     $5F75           ;   the sector written
DVBLK   EQU     $5F77           ;   its block
DVSIDX  EQU     $5F78           ;   its place in the block
DVDIG   EQU     $5F79           ; DIR: a number's 4 places
* NAME's old name and drive, in the typed line's buffer (the statement
* runs from its tokenized copy).
DVOLD   EQU     $6200
DVOLDD  EQU     $620B
