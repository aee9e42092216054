* Free BASIC, the default device of memo7/basic128.m7 (the disk BASIC):
* the disk in drive 0. A file statement given "" alone reads drive 0's
* first file of the kind (the tape when the disk holds none), RUN ""
* and a cold start run drive 0's AUTO.BAT when there is one.
* INCLUDEd by basic.asm, found through the -I that rom/basic/CMakeLists.txt
* gives this image's build; tape/device.asm is the other image's.
DKDEFLT EQU     1
