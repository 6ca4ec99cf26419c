# Copies runtime/ beside the built programs. Configuration files in clini/ and the data in data/
# (the emulated card deck) are copied only when missing, so settings a workstation wrote
# (connection, schema version) and the cards it issued survive rebuilds.
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*")
foreach(rel IN LISTS files)
  if(rel MATCHES "(^|/)\\.keep$")
    continue()
  endif()
  set(dest "${DST}/${rel}")
  if(rel MATCHES "^(clini|data)/" AND EXISTS "${dest}")
    continue()
  endif()
  get_filename_component(dir "${dest}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${SRC}/${rel}" "${dest}" ONLY_IF_DIFFERENT)
endforeach()
foreach(folder clini report help msgimg sound)
  file(MAKE_DIRECTORY "${DST}/${folder}")
endforeach()
