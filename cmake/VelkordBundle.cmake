# velkord_add_bundle(<target> NAME <name> PREFIX <prefix> BASE <dir> FILES <files...>)
#
# Compiles the files into a resource bundle called <name> (so Q_INIT_RESOURCE(<name>) works)
# under <prefix>, each at its path relative to <dir>. The bundle is an OBJECT library:
# whatever links it directly gets the bundle registered at load time.
function(velkord_add_bundle target)
    cmake_parse_arguments(ARG "" "NAME;PREFIX;BASE" "FILES" ${ARGN})
    set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.qrc)
    set(entries "")
    foreach(f IN LISTS ARG_FILES)
        get_filename_component(abs ${f} ABSOLUTE BASE_DIR ${ARG_BASE})
        file(RELATIVE_PATH alias ${ARG_BASE} ${abs})
        string(APPEND entries "        <file alias=\"${alias}\">${abs}</file>\n")
    endforeach()
    file(GENERATE OUTPUT ${qrc} CONTENT
"<!DOCTYPE RCC><RCC version=\"1.0\">\n    <qresource prefix=\"${ARG_PREFIX}\">\n${entries}    </qresource>\n</RCC>\n")
    set(cpp ${CMAKE_CURRENT_BINARY_DIR}/qrc_${ARG_NAME}.cpp)
    add_custom_command(OUTPUT ${cpp}
        COMMAND Qt6::rcc --name ${ARG_NAME} --output ${cpp} ${qrc}
        DEPENDS ${qrc} ${ARG_FILES} Qt6::rcc
        COMMENT "Compiling resource bundle ${ARG_NAME}"
        VERBATIM)
    add_library(${target} OBJECT ${cpp})
    target_link_libraries(${target} PRIVATE Qt6::Core)
endfunction()
