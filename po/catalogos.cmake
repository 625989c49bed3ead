# The message catalogs against the sources (cmake -P, from the build):
#   ACCION=update  po/<domain>/*.po take the texts the sources mark now: new
#                  ones untranslated, changed ones fuzzy, gone ones obsolete.
#   ACCION=check   every catalog is well formed (msgfmt --check) and holds a
#                  translation of every text the sources mark and of no other,
#                  and no text handed straight to a call that draws or prints
#                  is left unmarked.
# The screen's texts are marked _() and N_(), the command line's L_() and LN_().
cmake_minimum_required(VERSION 3.25)

set(CLAVES_pictool -k_ -kN_)
set(CLAVES_pictool-cli -kL_ -kLN_)
# Calls that draw or print a text, and the argument that is the text.
set(SALIDAS mensaje:1 aviso:1 error:1 ventana_ventana:6 boton_boton:4 boton_fija:4 myouttextxy:3 outtextxy:3
            menu_cambia:4 pon_barra:1 cadena_cadena:5 leevalor_leevalor:8 calculadora:4 pide_entero:2 pide_real:2
            pide_objetivo:1 tamano_impar:2 fallo:1 fallo_pendiente:1 printf:1 fprintf:2 snprintf:3 puts:1 fputs:1
            set_window_title:1)
# Texts those calls take as they stand: the programs' own names.
set(PROPIOS pictool picconv picview)

file(STRINGS ${FUENTES} fuentes)
set(relativos)
foreach(f ${fuentes})
  file(RELATIVE_PATH r ${SOURCE_DIR} ${f})
  list(APPEND relativos ${r})
endforeach()
file(MAKE_DIRECTORY ${TEMP})

function(corre)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${SOURCE_DIR} RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
  if(r)
    message(SEND_ERROR "${o}${e}")
    set(fallos 1 PARENT_SCOPE)
  endif()
endfunction()

set(fallos 0)
foreach(dominio pictool pictool-cli)
  set(pot ${TEMP}/${dominio}.pot)
  corre(${XGETTEXT} --from-code=UTF-8 -LC++ -k ${CLAVES_${dominio}} --no-wrap --add-location=file
        --package-name=${dominio}
        -o ${pot} ${relativos})
  file(GLOB catalogos ${SOURCE_DIR}/po/${dominio}/*.po)
  foreach(po ${catalogos})
    if(ACCION STREQUAL "update")
      corre(${MSGMERGE} --quiet --update --backup=none --no-wrap --add-location=file ${po} ${pot})
    else()
      corre(${MSGFMT} --check -o ${TEMP}/comprobado.mo ${po})
      # Every text the sources mark has its translation, and nothing else is there.
      corre(${MSGCMP} ${po} ${pot})
      corre(${MSGCMP} --use-untranslated ${pot} ${po})
    endif()
  endforeach()
endforeach()

if(ACCION STREQUAL "check")
  set(claves)
  foreach(s ${SALIDAS})
    list(APPEND claves -k${s})
  endforeach()
  corre(${XGETTEXT} --from-code=UTF-8 -LC++ -k ${claves} --no-wrap --omit-header -o ${TEMP}/sin_marcar.pot ${relativos})
  set(sin_marcar "")
  if(EXISTS ${TEMP}/sin_marcar.pot)
    file(STRINGS ${TEMP}/sin_marcar.pot lineas ENCODING UTF-8)
    list(APPEND lineas "msgstr")
    set(donde "")
    set(texto "")
    set(en_texto FALSE)
    foreach(l IN LISTS lineas)
      if(l MATCHES "^#: (.*)")
        set(donde ${CMAKE_MATCH_1})
      elseif(l MATCHES "^msgid \"(.*)\"$")
        set(texto "${CMAKE_MATCH_1}")
        set(en_texto TRUE)
      elseif(en_texto AND l MATCHES "^\"(.*)\"$")
        string(APPEND texto "${CMAKE_MATCH_1}")
      elseif(en_texto)
        set(en_texto FALSE)
        # A format or a name alone is not a text.
        string(REGEX REPLACE "%[-+ #0-9.]*[a-zA-Z]+" "" letras "${texto}")
        string(REGEX REPLACE "\\\\[a-z]" "" letras "${letras}")
        if(letras MATCHES "[A-Za-z][A-Za-z]" AND NOT texto IN_LIST PROPIOS)
          string(APPEND sin_marcar "  ${donde}: \"${texto}\"\n")
        endif()
      endif()
    endforeach()
  endif()
  if(NOT sin_marcar STREQUAL "")
    message(SEND_ERROR "Texts drawn or printed without _() or L_():\n${sin_marcar}")
    set(fallos 1)
  endif()
endif()

if(fallos)
  message(FATAL_ERROR "The catalogs do not match the sources (cmake --build build --target po-update, then translate)")
endif()
