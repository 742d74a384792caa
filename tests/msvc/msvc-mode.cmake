# A toolchain file that stands for Visual Studio's compiler: clang in cl's
# mode (the compiler clang-cl, given as BYTEVIEW_CLANG_CL), for 32-bit x86
# Windows, or for 64-bit where BYTEVIEW_MSVC_TARGET is
# x86_64-pc-windows-msvc, with libc++ and Wine's Windows and runtime headers in place
# of the Windows SDK's. CMake takes it for MSVC, so the build's MSVC
# branches are the ones configured; objects are compiled, nothing linked
# (there are no Windows libraries here).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_CXX_COMPILER ${BYTEVIEW_CLANG_CL})
if(NOT BYTEVIEW_MSVC_TARGET)
  set(BYTEVIEW_MSVC_TARGET i686-pc-windows-msvc)
endif()
# Passed on to the compiler checks, which read this file again.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES BYTEVIEW_CLANG_CL BYTEVIEW_MSVC_TARGET)
if(BYTEVIEW_MSVC_TARGET MATCHES "^x86_64")
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
else()
  set(CMAKE_SYSTEM_PROCESSOR X86)
endif()
set(CMAKE_CXX_COMPILER_TARGET ${BYTEVIEW_MSVC_TARGET})
set(CMAKE_LINKER lld-link-14)
set(CMAKE_AR llvm-lib-14)
set(CMAKE_MT llvm-mt-14)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

set(wine /usr/include/wine/wine)
execute_process(COMMAND clang++-14 -print-resource-dir OUTPUT_VARIABLE clang_resources
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(here ${CMAKE_CURRENT_LIST_DIR})
# The search order matters: libc++ first, whose <math.h> includes the next
# one, the shims after clang's own headers and before Wine's.
set(flags
    /clang:-nostdinc
    /clang:-isystem/usr/lib/llvm-14/include/c++/v1
    /clang:-isystem${clang_resources}/include
    /clang:-isystem${here}/shims
    /clang:-isystem${wine}/msvcrt
    /clang:-isystem${wine}/windows
    /clang:-include${here}/shims/forced.h
    -D_LIBCPP_NO_VCRUNTIME -D_UCRT -D_MSVCR_VER=140 -D_LIBCPP_HAS_NO_THREADS -DWINE_UNICODE_NATIVE
    -Wno-inconsistent-dllimport)
# Wine's winnt.h defines these for clang, which has them built in.
foreach(name _InterlockedAnd64 _InterlockedCompareExchangePointer _InterlockedExchangeAdd64
             _InterlockedExchangePointer _InterlockedIncrement64 _InterlockedDecrement64
             _InterlockedOr64 _InterlockedXor64 _InterlockedExchange64
             _InterlockedCompareExchange128)
  list(APPEND flags -D${name}=wine${name})
endforeach()
list(JOIN flags " " flags)
set(CMAKE_CXX_FLAGS_INIT "${flags}")
