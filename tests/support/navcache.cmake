# The city levels' navigation meshes cost 2-3 s of CPU each to build, and the scripts that play a
# level start from fresh data folders: some 70 runs would build the same 15 meshes again.
# navcache.cityNN builds level NN's mesh once (a fixture); a script that plays the level starts
# with a copy of that cache in its data folder's navcache/, as a player's second launch does. The
# cache is keyed by the level data, so a copy that does not match is rebuilt as usual.
set(DINO_NAVCACHE_SEED ${CMAKE_CURRENT_BINARY_DIR}/navcache-seed)

if(TARGET dinostomp)
  foreach(level RANGE 1 15)
    string(LENGTH "${level}" digits)
    if(digits EQUAL 1)
      set(name "city0${level}")
    else()
      set(name "city${level}")
    endif()
    set(script ${DINO_NAVCACHE_SEED}/${name}.txt)
    file(WRITE ${script} "pref set-int GameModeA 0\npref set-int CurrentThemeLevelC ${level}\nload Ingame_BK\n")
    add_test(NAME navcache.${name}
             COMMAND ${CMAKE_COMMAND} -DBIN=$<TARGET_FILE:dinostomp> -DSCRIPT=${script}
                     -DDATA=${DINO_NAVCACHE_SEED}/${name} -DCACHE=${name} -P ${CMAKE_CURRENT_LIST_DIR}/navcache_seed.cmake)
    set_tests_properties(navcache.${name} PROPERTIES ENVIRONMENT "${DINO_TEST_ENV}" TIMEOUT 180
                                                     FIXTURES_SETUP navcache_${name})
  endforeach()
endif()

# dino_navcache_levels(OUT SCRIPT...): the caches (city01, ...) of the levels the scripts play:
# each "CurrentThemeLevelC N" they set (clamped to 1-15 as the game clamps it), and level 1 when
# one starts at the menu (a fresh data folder plays level 1 first). A script with the line
# "# navcache: none" starts without any, and with whatever an earlier run of it left there removed:
# it is about the game building and writing the cache itself.
function(dino_navcache_levels out)
  set(levels "")
  foreach(script ${ARGN})
    file(STRINGS ${script} optout REGEX "^# navcache: none")
    if(optout)
      continue()
    endif()
    file(STRINGS ${script} lines REGEX "CurrentThemeLevelC +-?[0-9]+|^load Menu")
    foreach(line ${lines})
      if(line MATCHES "CurrentThemeLevelC +(-?[0-9]+)")
        set(level ${CMAKE_MATCH_1})
      else()
        set(level 1)
      endif()
      if(level LESS 1)
        set(level 1)
      elseif(level GREATER 15)
        set(level 15)
      endif()
      if(level LESS 10)
        list(APPEND levels "city0${level}")
      else()
        list(APPEND levels "city${level}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES levels)
  set(${out} "${levels}" PARENT_SCOPE)
endfunction()

# dino_navcache(SCRIPT...): for a test running the scripts, DINO_NAVCACHE_ARGS (the runner's
# -DNAVCACHE... arguments that copy the caches in) and DINO_NAVCACHE_FIXTURES (for its
# FIXTURES_REQUIRED, so the caches are built first).
function(dino_navcache)
  dino_navcache_levels(levels ${ARGN})
  set(fixtures "")
  foreach(cache ${levels})
    list(APPEND fixtures navcache_${cache})
  endforeach()
  string(REPLACE ";" "," joined "${levels}")
  set(args "-DNAVCACHE_DIR=${DINO_NAVCACHE_SEED}" "-DNAVCACHE=${joined}")
  foreach(script ${ARGN})
    file(STRINGS ${script} optout REGEX "^# navcache: none")
    if(optout)
      list(APPEND args "-DNAVCACHE_CLEAR=1")
    endif()
  endforeach()
  set(DINO_NAVCACHE_ARGS "${args}" PARENT_SCOPE)
  set(DINO_NAVCACHE_FIXTURES "${fixtures}" PARENT_SCOPE)
endfunction()
