# The Debian package, built from this build tree by cpack and unpacked with dpkg-deb -x into a scratch tree
# (as dpkg -x does): the programs, the data, the desktop entry, the icon and the street file type are in
# their places, the package names what it needs, and the packaged ulitsa-cli finds its data where the
# package put it.
#
#   cmake -DBUILD_DIR=... -DCPACK=... -DSCRATCH=... -DGUI=ON|OFF -DCLI=... -P DebPackage.cmake
# Exits with 77 (the test is skipped) when cpack or dpkg-deb is missing.
foreach(tool CPACK DPKG_DEB)
  if(NOT ${tool} OR NOT EXISTS "${${tool}}")
    message("SKIP: ${tool} is not installed (${${tool}}): the Debian package cannot be built or unpacked")
    cmake_language(EXIT 77)
  endif()
endforeach()

# Fails with `what` unless the condition (the text of an if() condition) holds.
function(check cond what)
  set(check_what "${what}")
  cmake_language(EVAL CODE "if(NOT (${cond}))\n  message(FATAL_ERROR \"\${check_what}\")\nendif()")
endfunction()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${rc}\n${out}\n${err}")
  endif()
  set(RUN_OUT "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}/pkg" "${SCRATCH}/root" "${SCRATCH}/work")
run("${CPACK}" -G DEB --config "${BUILD_DIR}/CPackConfig.cmake" -B "${SCRATCH}/pkg")
file(GLOB debs "${SCRATCH}/pkg/*.deb")
list(LENGTH debs count)
check("count EQUAL 1" "expected one package, cpack made: ${debs}")
run("${DPKG_DEB}" -x "${debs}" "${SCRATCH}/root")

set(root "${SCRATCH}/root/usr")
set(expected bin/ulitsa-cli share/ulitsa/DataFiles/Разметка/Default.LnRazmet)
if(GUI)
  list(APPEND expected bin/ulitsa share/applications/ulitsa.desktop share/icons/hicolor/scalable/apps/ulitsa.svg
       share/mime/packages/ulitsa.xml)
endif()
foreach(f IN LISTS expected)
  check("EXISTS \"${root}/${f}\"" "the package lacks /usr/${f}")
endforeach()
foreach(program ulitsa-cli ulitsa)
  if(EXISTS "${root}/bin/${program}")
    check("NOT IS_DIRECTORY \"${root}/bin/${program}\"" "/usr/bin/${program} is a folder")
    file(READ "${root}/bin/${program}" magic LIMIT 4 HEX)
    check("magic STREQUAL 7f454c46" "/usr/bin/${program} is not a program (${magic})")
  endif()
endforeach()

# The package's description: its name, and the libraries and data it needs.
run("${DPKG_DEB}" -f "${debs}" Package Depends)
set(depends libc6 libstdc++6 libfreetype6 libfontconfig1 fonts-liberation2)
if(GUI)
  list(APPEND depends libqt6widgets6 libqt6openglwidgets6 libqt6svg6 libgl1 qt6-translations-l10n)
endif()
check("RUN_OUT MATCHES \"Package: ulitsa\n\"" "the package is not named ulitsa: ${RUN_OUT}")
foreach(d IN LISTS depends)
  string(REPLACE "+" "\\+" pattern "${d}")
  check("RUN_OUT MATCHES \"[ ,]${pattern}([ ,\n]|$)\"" "the package does not depend on ${d}: ${RUN_OUT}")
endforeach()

if(GUI)
  # The desktop entry starts the program on street files, with our icon; the file type is that of *.pdr.
  file(READ "${root}/share/applications/ulitsa.desktop" desktop)
  foreach(line "Type=Application" "Exec=ulitsa %F" "Icon=ulitsa" "MimeType=application/x-ulitsa-street;")
    check("desktop MATCHES \"\n${line}\n\"" "the desktop entry lacks the line ${line}")
  endforeach()
  file(READ "${root}/share/mime/packages/ulitsa.xml" mime)
  check("mime MATCHES \"<mime-type type=\\\"application/x-ulitsa-street\\\">\"" "ulitsa.xml defines no street type")
  check("mime MATCHES \"<glob pattern=\\\"\\\\*\\\\.pdr\\\"/>\"" "ulitsa.xml has no *.pdr glob")
  file(READ "${root}/share/icons/hicolor/scalable/apps/ulitsa.svg" icon)
  check("icon MATCHES \"<svg [^>]*viewBox=\"" "ulitsa.svg is no SVG picture")
endif()

# The packaged tool, with no data folder named, reads the data the package put under /usr/share: its demo
# street, whose marking table comes from the data, is that of the built tool (which has the data beside it).
run("${CMAKE_COMMAND}" -E env --unset=ULITSA_DATA "${root}/bin/ulitsa-cli" demo "${SCRATCH}/work/packaged.pdr"
    --points 200)
run("${CMAKE_COMMAND}" -E env --unset=ULITSA_DATA "${CLI}" demo "${SCRATCH}/work/built.pdr" --points 200)
file(SHA256 "${SCRATCH}/work/packaged.pdr" packaged)
file(SHA256 "${SCRATCH}/work/built.pdr" built)
check("packaged STREQUAL built" "the packaged ulitsa-cli does not find its data: its demo street differs")
file(REMOVE_RECURSE "${SCRATCH}")
