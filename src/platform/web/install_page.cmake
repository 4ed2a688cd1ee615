# Installs the built web page from WEB_DIR into WEB_DESTINATION under the install prefix, when
# it is all there: an install from a tree where the page was never built goes without it,
# unless WEB_REQUIRED says the page is what is being installed.
set(names index.html talvorin.js talvorin.wasm talvorin-single.html)
set(files "")
foreach(name IN LISTS names)
  if(EXISTS "${WEB_DIR}/${name}")
    list(APPEND files "${WEB_DIR}/${name}")
  endif()
endforeach()
list(LENGTH files found)
list(LENGTH names wanted)
if(found EQUAL wanted)
  file(INSTALL ${files} DESTINATION "${CMAKE_INSTALL_PREFIX}/${WEB_DESTINATION}")
elseif(found GREATER 0 OR WEB_REQUIRED)
  message(FATAL_ERROR "${WEB_DIR} does not hold the whole web page: build it with tools/build_web.sh")
endif()
