# Windows builds: an icon and a version resource for each program.
# rq73_windows_resources(TARGET "File description")
function(rq73_windows_resources target description)
    if(NOT WIN32)
        return()
    endif()
    # The icon is packed from the committed PNGs by icotool (Debian's icoutils), which
    # scripts/windows installs; without it the programs have Windows' default icon.
    set(icon ${PROJECT_BINARY_DIR}/rq73tune.ico)
    find_program(RQ73_ICOTOOL icotool)
    if(RQ73_ICOTOOL AND NOT EXISTS ${icon})
        set(pngs)
        foreach(size 16 24 32 48 64 128)
            list(APPEND pngs ${PROJECT_SOURCE_DIR}/resources/icons/hicolor/${size}x${size}/apps/rq73tune.png)
        endforeach()
        # The largest is kept as PNG inside the icon, as Windows reads it since Vista.
        execute_process(COMMAND ${RQ73_ICOTOOL} -c -o ${icon} ${pngs}
                        -r ${PROJECT_SOURCE_DIR}/resources/icons/hicolor/256x256/apps/rq73tune.png
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
    if(EXISTS ${icon})
        set(RQ73_ICON_LINE "1 ICON \"${icon}\"")
    else()
        message(WARNING "icotool not found: ${target} gets no icon")
        set(RQ73_ICON_LINE "")
    endif()
    set(RQ73_FILE_DESCRIPTION "${description}")
    set(RQ73_INTERNAL_NAME "${target}")
    set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()
