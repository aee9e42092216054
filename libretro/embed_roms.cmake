# Writes the free ROM images and the free BASIC into a C++ source, so the
# core carries them and runs with no file of ours installed. Run at build
# time (BASIC and BASIC128 empty: a core without a cartridge of its own;
# BASIC is the tapes' image, BASIC128 the disks'):
#   cmake -DSYSTEM_ROM=... -DDISK_ROM=... -DBASIC=... -DBASIC128=... -DOUTPUT=... -P embed_roms.cmake
function(rom_array name file out)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
  set(${out} "extern const uint8_t ${name}[] = {\n    ${bytes}\n};\nextern const size_t ${name}_SIZE = ${size};\n" PARENT_SCOPE)
endfunction()

rom_array(CORE_SYSTEM_ROM ${SYSTEM_ROM} system)
rom_array(CORE_DISK_ROM ${DISK_ROM} disk)
if(BASIC AND BASIC128)
  rom_array(CORE_BASIC ${BASIC} basic)
  rom_array(CORE_BASIC128 ${BASIC128} basic128)
else()
  set(basic "extern const uint8_t CORE_BASIC[] = { 0 };\nextern const size_t CORE_BASIC_SIZE = 0;\n")
  set(basic128 "extern const uint8_t CORE_BASIC128[] = { 0 };\nextern const size_t CORE_BASIC128_SIZE = 0;\n")
endif()
file(WRITE ${OUTPUT}.tmp
  "// Generated from the assembled free ROMs by libretro/embed_roms.cmake.\n"
  "#include <cstddef>\n#include <cstdint>\n\n" "${system}\n" "${disk}\n" "${basic}\n" "${basic128}")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
