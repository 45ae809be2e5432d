# Fails when a source of a lower layer includes a header of a higher one.
#   cmake -DSOURCE_DIR=<checkout> -DLAYERS="engine;services;core;..." -DBESIDE="app;devtools"
#         [-DJOINS="app=devtools"] -P CheckLayers.cmake
# LAYERS lists the layers lowest first: a file below <layer>/ may include headers of its own layer
# and of the layers before it. The folders of BESIDE stand side by side at the top: each may
# include every layer, none another of BESIDE, except where JOINS names a folder (a path prefix)
# that may include one of them (path=folder). The tests follow the same order: a file below
# tests/<layer>/ may include only what a file of that layer may (and the tests' own helpers).
if(NOT SOURCE_DIR OR NOT LAYERS)
    message(FATAL_ERROR "CheckLayers.cmake needs SOURCE_DIR and LAYERS")
endif()

set(all_folders ${LAYERS} ${BESIDE})
set(faults "")
set(checked 0)

# The rank of a folder: its place in LAYERS, or one past the last for the folders beside the top.
function(layer_rank folder out)
    list(FIND LAYERS "${folder}" rank)
    if(rank EQUAL -1)
        list(FIND BESIDE "${folder}" beside)
        if(beside EQUAL -1)
            set(${out} -1 PARENT_SCOPE)
            return()
        endif()
        list(LENGTH LAYERS rank)
    endif()
    set(${out} ${rank} PARENT_SCOPE)
endfunction()

# Checks every file below `root` as a file of `layer`; `shown` is how its paths are reported.
macro(check_tree root layer shown)
    layer_rank("${layer}" own_rank)
    file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/*.h" "${root}/*.hpp" "${root}/*.cpp" "${root}/*.cxx")
    foreach(file ${files})
        math(EXPR checked "${checked} + 1")
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
        file(RELATIVE_PATH relative "${SOURCE_DIR}" "${file}")
        foreach(line ${lines})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" header "${line}")
            string(REGEX REPLACE "/.*$" "" folder "${header}")
            layer_rank("${folder}" rank)
            if(rank EQUAL -1 OR folder STREQUAL layer)
                continue()
            endif()
            list(FIND BESIDE "${folder}" folder_beside)
            set(joined FALSE)
            foreach(join ${JOINS})
                string(REGEX REPLACE "=.*$" "" join_path "${join}")
                string(REGEX REPLACE "^[^=]*=" "" join_folder "${join}")
                string(FIND "${relative}" "${join_path}/" at)
                if(at EQUAL 0 AND join_folder STREQUAL folder)
                    set(joined TRUE)
                endif()
            endforeach()
            if(NOT joined AND (rank GREATER own_rank OR NOT folder_beside EQUAL -1))
                string(APPEND faults "  ${relative}: includes \"${header}\": ${folder}/ is not below ${layer}/\n")
            endif()
        endforeach()
    endforeach()
endmacro()

foreach(layer ${all_folders})
    if(IS_DIRECTORY "${SOURCE_DIR}/${layer}")
        check_tree("${SOURCE_DIR}/${layer}" "${layer}" "${layer}")
    endif()
    if(IS_DIRECTORY "${SOURCE_DIR}/tests/${layer}")
        check_tree("${SOURCE_DIR}/tests/${layer}" "${layer}" "tests/${layer}")
    endif()
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no source file found below ${SOURCE_DIR}: nothing was checked")
endif()
if(faults)
    message(FATAL_ERROR "layers point one way (${LAYERS}, then ${BESIDE} beside each other); "
                        "these includes point up or across:\n${faults}"
                        "Declare an interface in the lower layer, let the higher one fill it and find it "
                        "through the manager registry (core/Managers.h).")
endif()
message(STATUS "layers point one way: ${checked} files checked")
