* Free BASIC, program files: SAVE, LOAD, MERGE and RUN "name".
* Included by basic.asm.
SAVE
LOAD
MERGE
RUNFILE JMP     FCERR
