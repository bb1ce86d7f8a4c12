# Included by the script runners: copies the level caches named in NAVCACHE (comma-separated,
# from NAVCACHE_DIR/<name>/navcache/) into DATA/navcache/, leaving any already there.
# NAVCACHE_CLEAR empties DATA/navcache/ first, for a script that watches the game build its own.
if(NAVCACHE_CLEAR)
  file(REMOVE_RECURSE ${DATA}/navcache)
endif()
if(NAVCACHE)
  string(REPLACE "," ";" caches "${NAVCACHE}")
  foreach(cache ${caches})
    set(from ${NAVCACHE_DIR}/${cache}/navcache/${cache}.bin)
    if(EXISTS ${from} AND NOT EXISTS ${DATA}/navcache/${cache}.bin)
      file(COPY ${from} DESTINATION ${DATA}/navcache)
    endif()
  endforeach()
endif()
