# Fails when a layer includes one above it: engine/ may not include game/, content/ or app/; game/
# may not include content/ or app/; content/ may not include app/. Run by CTest (build.layers):
#   cmake -DROOT=<source dir> -P check_layers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "check_layers: pass -DROOT=<source dir>")
endif()
set(rules
  "engine|game/|content/|app/"
  "game|content/|app/"
  "content|app/")
set(violations "")
foreach(rule ${rules})
  string(REPLACE "|" ";" parts "${rule}")
  list(POP_FRONT parts layer)
  list(JOIN parts "|" above)
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.hpp ${ROOT}/${layer}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<](${above})")
    foreach(line ${lines})
      string(STRIP "${line}" line)
      list(APPEND violations "${file}: ${line}")
    endforeach()
  endforeach()
endforeach()
if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "layers: these includes point up a layer (engine < game < content < app):\n  ${text}")
endif()
message(STATUS "layers: engine, game and content include nothing above them")
