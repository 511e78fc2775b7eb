# Writes the C++ table of the resources the program carries.
#   cmake -DOUTPUT=file.cpp -DRESOURCES=NAME,TYPE,FILE[,NAME,TYPE,FILE...] -P embed.cmake
# Each file becomes an array of its bytes, entered under its name and type.
# Commas part the fields because a build command would split a list at its semicolons.
if(NOT OUTPUT OR NOT RESOURCES)
  message(FATAL_ERROR "embed.cmake needs OUTPUT and RESOURCES")
endif()
string(REPLACE "," ";" RESOURCES "${RESOURCES}")
list(LENGTH RESOURCES count)
math(EXPR triples "${count} % 3")
if(NOT triples EQUAL 0)
  message(FATAL_ERROR "RESOURCES holds NAME;TYPE;FILE triples")
endif()

set(arrays "")
set(entries "")
set(index 0)
while(RESOURCES)
  list(POP_FRONT RESOURCES name type file)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR bytes "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  # Sixteen bytes to a line; CMake's expressions know no repeat counts.
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " hex "${hex}")
  string(APPEND arrays "// ${name} (${type}), ${bytes} bytes\n"
                       "const unsigned char resource${index}[] = {\n    ${hex}\n};\n")
  string(APPEND entries "    {\"${name}\", \"${type}\", resource${index}, sizeof resource${index}},\n")
  math(EXPR index "${index} + 1")
endwhile()

file(WRITE ${OUTPUT}.new
"// The resources the program carries, written at build time by embed.cmake.
#include \"platform/resources.h\"

namespace {
${arrays}}  // namespace

const Resource resourcetable[] = {
${entries}};
const int resourcecount = ${index};
")
# Leave the file alone when nothing changed, so nothing is rebuilt needlessly.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
