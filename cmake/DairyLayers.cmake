# The layers, checked on every build: nothing in engine/ includes a header of game/ or host/,
# and nothing in game/ one of host/. An include is judged by the file it names, whichever way
# it is written ("game/...", "../game/...", <host/...>).
# Usage: cmake -DROOT=<source folder> -P DairyLayers.cmake   (fails naming every bad include)
if(NOT ROOT)
    message(FATAL_ERROR "DairyLayers.cmake needs -DROOT=<source folder>")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# layer: the folder checked; forbidden: the folders its files may not include from.
function(dairy_check_layer layer forbidden out)
    set(bad)
    file(GLOB_RECURSE files "${ROOT}/${layer}/*.h" "${ROOT}/${layer}/*.cpp")
    foreach(file IN LISTS files)
        file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        get_filename_component(dir "${file}" DIRECTORY)
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" name
                                 "${line}")
            # Where it can land: beside the file, or under the source folder.
            foreach(base IN ITEMS "${dir}" "${ROOT}")
                get_filename_component(target "${base}/${name}" ABSOLUTE)
                foreach(other IN LISTS forbidden)
                    if(target MATCHES "^${ROOT}/${other}/")
                        file(RELATIVE_PATH where "${ROOT}" "${file}")
                        list(APPEND bad "${where}: #include \"${name}\" (${layer}/ uses no ${other}/)")
                    endif()
                endforeach()
            endforeach()
        endforeach()
    endforeach()
    set(${out} ${bad} PARENT_SCOPE)
endfunction()

dairy_check_layer(engine "game;host" engine_bad)
dairy_check_layer(game "host" game_bad)
set(all ${engine_bad} ${game_bad})
list(REMOVE_DUPLICATES all)
if(all)
    list(JOIN all "\n  " text)
    message(FATAL_ERROR "includes across the layers:\n  ${text}")
endif()
