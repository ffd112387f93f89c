# The font files a build ships beside the game (the page and the Windows zip): for each family
# name the game asks for and each style, the file fontconfig picks on the building machine,
# copied into `dir` with a list `fonts.list` (family, bold, italic, file name per line).
# `styles` (optional): the styles to ship as "bold,italic" pairs ("1,0" is the bold upright
# face); all four when not given.
function(varnex_stage_fonts dir families)
  set(styles "0,0;1,0;0,1;1,1")
  if(ARGC GREATER 2)
    set(styles "${ARGV2}")
  endif()
  file(REMOVE_RECURSE "${dir}")
  file(MAKE_DIRECTORY "${dir}")
  find_program(VARNEX_FC_MATCH fc-match REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  set(font_list "")
  foreach(family ${families})
    foreach(pair ${styles})
      string(REPLACE "," ";" style "${pair}")
      list(GET style 0 bold)
      list(GET style 1 italic)
      set(weight 80)    # regular
      set(slant 0)      # roman
      if(bold)
        set(weight 200)
      endif()
      if(italic)
        set(slant 100)
      endif()
      set(pattern "${family}:weight=${weight}:slant=${slant}")
      execute_process(COMMAND ${VARNEX_FC_MATCH} -f "%{file}" "${pattern}"
                      OUTPUT_VARIABLE font_file RESULT_VARIABLE failed)
      if(failed OR NOT EXISTS "${font_file}")
        message(FATAL_ERROR "fc-match found no font for '${pattern}' (fonts-liberation2 installed?)")
      endif()
      get_filename_component(font_name "${font_file}" NAME)
      file(COPY "${font_file}" DESTINATION "${dir}")
      string(APPEND font_list "${family}\t${bold}\t${italic}\t${font_name}\n")
    endforeach()
  endforeach()
  file(WRITE "${dir}/fonts.list" "${font_list}")
endfunction()
