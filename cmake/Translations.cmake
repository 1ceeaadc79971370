# The catalogues of the drawn texts. Each language of po/LINGUAS that has its po/<lang>.po, and
# po/en.po (the English display forms), becomes <build>/locale/<lang>/LC_MESSAGES/edgewave.mo,
# checked by msgfmt --check (formats, headers). The game finds that folder beside its content
# folder (src/app/ContentDir.h); installed, it is share/locale.
find_program(EDGEWAVE_MSGFMT msgfmt REQUIRED)
file(STRINGS "${CMAKE_SOURCE_DIR}/po/LINGUAS" EDGEWAVE_LINGUAS REGEX "^[^#]")
# A .po added or removed, or a language added to LINGUAS, configures again.
file(GLOB EDGEWAVE_PO_FILES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/po/*.po")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/po/LINGUAS")

# Makes `po` into `out` (a .mo), checked.
function(edgewave_catalogue po out)
  get_filename_component(dir "${out}" DIRECTORY)
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND "${EDGEWAVE_MSGFMT}" --check --output-file=${out} ${po}
    DEPENDS "${po}" VERBATIM)
endfunction()

set(EDGEWAVE_CATALOGUES)
set(EDGEWAVE_TRANSLATED) # the languages of LINGUAS that have a .po
foreach(lang en ${EDGEWAVE_LINGUAS})
  set(po "${CMAKE_SOURCE_DIR}/po/${lang}.po")
  if(EXISTS "${po}")
    set(mo "${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES/edgewave.mo")
    edgewave_catalogue("${po}" "${mo}")
    list(APPEND EDGEWAVE_CATALOGUES "${mo}")
    if(NOT lang STREQUAL "en")
      list(APPEND EDGEWAVE_TRANSLATED ${lang})
    endif()
  endif()
endforeach()
add_custom_target(edgewave_catalogues ALL DEPENDS ${EDGEWAVE_CATALOGUES})

# Translates the desktop entry or the metainfo `template` (configured already) into `out` with the
# catalogues of EDGEWAVE_TRANSLATED: `kind` is desktop or xml.
function(edgewave_translated kind template out)
  set(podir "${CMAKE_BINARY_DIR}/po")
  string(REPLACE ";" "\n" linguas "${EDGEWAVE_TRANSLATED}")
  file(WRITE "${podir}/LINGUAS.new" "${linguas}\n")
  configure_file("${podir}/LINGUAS.new" "${podir}/LINGUAS" COPYONLY)
  set(pos)
  foreach(lang ${EDGEWAVE_TRANSLATED})
    configure_file("${CMAKE_SOURCE_DIR}/po/${lang}.po" "${podir}/${lang}.po" COPYONLY)
    list(APPEND pos "${podir}/${lang}.po")
  endforeach()
  add_custom_command(OUTPUT "${out}"
    COMMAND "${EDGEWAVE_MSGFMT}" --${kind} --template=${template} -d ${podir} --output-file=${out}
    DEPENDS "${template}" ${pos} "${podir}/LINGUAS" VERBATIM)
endfunction()
