# Compiler settings shared by every target of the project.
add_library(cl_options INTERFACE)
target_compile_options(cl_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                            -Wold-style-cast -Wcast-align -Woverloaded-virtual)
target_compile_definitions(cl_options INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
                                                 QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
if(CL_WARNINGS_AS_ERRORS)
  target_compile_options(cl_options INTERFACE -Werror)
endif()
if(CL_SANITIZE)
  target_compile_options(cl_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
  target_link_options(cl_options INTERFACE -fsanitize=address,undefined)
endif()
