# Precompiled headers: the standard library, glm and fmt (and GoogleTest for the tests) are parsed
# once per build instead of once per source file, which is most of the time a source file takes to
# compile here. Every target reuses one of two headers, so they must share the global flags; only
# headers that no macro of ours changes go in. Off with -DDINO_PCH=OFF (then a missing include in a
# source file shows up as the compile error it is).
option(DINO_PCH "Compile with precompiled headers" ON)

set(DINO_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <filesystem> <functional> <limits> <map> <memory> <mutex> <optional> <random> <set> <sstream>
  <string> <string_view> <unordered_map> <unordered_set> <utility> <variant> <vector>
  <glm/glm.hpp> <glm/gtc/quaternion.hpp> <glm/gtc/matrix_transform.hpp> <glm/gtc/constants.hpp>
  <fmt/format.h>)

if(DINO_PCH AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # Through a precompiled header GCC 12 no longer hides the false -Wstringop-overflow and
  # -Warray-bounds it finds in its own std::string code when `"text" + str` is inlined at -O3
  # (the bug family of 105329); without the header they stay hidden as system-header noise.
  add_compile_options(-Wno-stringop-overflow -Wno-array-bounds)
endif()

if(DINO_PCH)
  add_library(dino_pch STATIC ${CMAKE_CURRENT_LIST_DIR}/pch.cpp)
  target_link_libraries(dino_pch PRIVATE fmt::fmt glm::glm)
  target_compile_definitions(dino_pch PRIVATE GLM_FORCE_XYZW_ONLY GLM_ENABLE_EXPERIMENTAL)
  target_precompile_headers(dino_pch PRIVATE ${DINO_PCH_HEADERS})
endif()

# dino_use_pch(TARGET...): the targets compile against the shared precompiled header.
function(dino_use_pch)
  if(DINO_PCH)
    foreach(t ${ARGN})
      target_precompile_headers(${t} REUSE_FROM dino_pch)
    endforeach()
  endif()
endfunction()

# dino_pch_all_in(DIR): every library and executable defined under DIR (tests are left to
# dino_add_test, which uses the test header).
function(dino_pch_all_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(reuses ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    if(NOT reuses AND NOT own AND (type STREQUAL "STATIC_LIBRARY" OR type STREQUAL "EXECUTABLE"))
      dino_use_pch(${t})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    dino_pch_all_in(${sub})
  endforeach()
endfunction()
