# Cross build for the program's home data model: 32-bit big-endian PowerPC,
# with Debian's powerpc-linux-gnu compilers, and its tests run under qemu-ppc
# with the cross sysroot's C and C++ runtime.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR powerpc)

set(CMAKE_C_COMPILER powerpc-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER powerpc-linux-gnu-g++)

set(KESTRILON_PPC_SYSROOT /usr/powerpc-linux-gnu)
set(CMAKE_FIND_ROOT_PATH ${KESTRILON_PPC_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(KESTRILON_QEMU_PPC NAMES qemu-ppc qemu-ppc-static)
if(KESTRILON_QEMU_PPC)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KESTRILON_QEMU_PPC} -L ${KESTRILON_PPC_SYSROOT})
endif()
