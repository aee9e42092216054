* Free BASIC, the default device of memo7/basic.m7 (the plain cartridge):
* the tape. A file statement given "" alone reads the tape's next file,
* RUN "" runs the tape's next program and a cold start looks for no
* AUTO.BAT, whatever disk drive 0 may hold. INCLUDEd by basic.asm, found
* through the -I that rom/basic/CMakeLists.txt gives this image's build;
* disk/device.asm is the other image's.
DKDEFLT EQU     0
