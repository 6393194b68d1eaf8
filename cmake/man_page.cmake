# Writes the r214(1) man page from the tool's own help, so the two never disagree: `r214 --help`
# and each command's `--help`, run as an installed tool sees itself (outside the build tree, the
# demo database under the home).
#   cmake -DTOOL=build/r214 -DOUTPUT=build/r214.1 -DVERSION=0.1.0 -DSOURCE=. -P cmake/man_page.cmake
# The page's date is the last commit's (SOURCE_DATE_EPOCH when set), so a commit always gives the
# same page.

set(work ${OUTPUT}.work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/bin ${work}/home)
file(COPY ${TOOL} DESTINATION ${work}/bin)
get_filename_component(tool_name ${TOOL} NAME)

function(tool_help out)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_DATA_HOME --unset=DISPLAY --unset=WAYLAND_DISPLAY HOME=${work}/home
      QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 ${work}/bin/${tool_name} ${ARGN} --help
    OUTPUT_VARIABLE text RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "r214 ${ARGN} --help failed: ${failed}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text as roff reads it: backslashes and minus signs escaped, no line taken for a request.
function(roff out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# One help text as man page paragraphs. A line ending in ":" heads the list that follows (given
# to heading_macro without its colon); "  name  text" is an option or command with its text,
# continued on lines indented further; lines under an example heading are command lines, shown
# as they are; any other line is running text, which after a list starts what notes_macro heads.
function(help_body out text heading_macro notes_macro)
  string(REPLACE ";" "\\;" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(body "")
  set(in_examples FALSE)
  set(in_paragraph FALSE)
  set(after_list FALSE)
  foreach(line IN LISTS lines)
    if(line STREQUAL "")
      set(in_paragraph FALSE)
    elseif(line MATCHES "^([^ ].*):$")
      roff(heading "${CMAKE_MATCH_1}")
      string(APPEND body "${heading_macro}${heading}\n")
      set(after_list TRUE)
      set(in_examples FALSE)
      if(line MATCHES "^Exemplo")
        set(in_examples TRUE)
      endif()
      set(in_paragraph FALSE)
    elseif(in_examples AND line MATCHES "^  ([^ ].*)$")
      roff(example "${CMAKE_MATCH_1}")
      string(APPEND body ".nf\n.RS\n${example}\n.RE\n.fi\n")
    elseif(line MATCHES "^  ([^ ]+( [^ ]+)?)( +(.*))?$")
      roff(name "${CMAKE_MATCH_1}")
      roff(description "${CMAKE_MATCH_4}")
      string(APPEND body ".TP\n.B ${name}\n")
      if(NOT description STREQUAL "")
        string(APPEND body "${description}\n")
      endif()
      set(in_paragraph TRUE)
    elseif(line MATCHES "^   +(.*)$")
      roff(continued "${CMAKE_MATCH_1}")
      string(APPEND body "${continued}\n")
    else()
      roff(running "${line}")
      if(after_list)
        string(APPEND body "${notes_macro}")
        set(after_list FALSE)
      endif()
      if(NOT in_paragraph)
        string(APPEND body ".PP\n")
      endif()
      string(APPEND body "${running}\n")
      set(in_paragraph TRUE)
    endif()
  endforeach()
  set(${out} "${body}" PARENT_SCOPE)
endfunction()

tool_help(help)
# "r214 — what it is", then the usage lines, then the rest.
string(REGEX MATCH "^r214 — ([^\n]*)\n\n(Uso: [^\n]*\n( [^\n]*\n)*)\n(.*)$" parts "${help}")
if(NOT parts)
  message(FATAL_ERROR "r214 --help does not start with its name line and its usage:\n${help}")
endif()
set(name_line "${CMAKE_MATCH_1}")
set(usage "${CMAKE_MATCH_2}")
set(rest "${CMAKE_MATCH_4}")

roff(name_line "${name_line}")
string(REGEX REPLACE "^Uso: " "" usage "${usage}")
string(REGEX REPLACE "\n +" "\n" usage "${usage}")
roff(usage "${usage}")
help_body(description "${rest}" ".SH " ".SH NOTAS\n")

# The commands are the first words of the entries under "Comandos:".
string(REGEX MATCH "Comandos:\n(  [^\n]*\n)+" command_block "${rest}")
string(REGEX MATCHALL "\n  [^ ]+" commands "${command_block}")
set(command_pages "")
foreach(command IN LISTS commands)
  string(STRIP "${command}" command)
  tool_help(command_help ${command})
  # The exit codes are the same for every command and already stand in the page once.
  string(REGEX REPLACE "\nCódigos de saída:[^\n]*\n$" "\n" command_help "${command_help}")
  string(REGEX REPLACE "^Uso: ([^\n]*)\n" "" command_help "${command_help}")
  roff(command_usage "${CMAKE_MATCH_1}")
  help_body(command_body "${command_help}" ".PP\n.I " "")
  roff(command_name "${command}")
  string(APPEND command_pages ".SS ${command_name}\n.B ${command_usage}\n${command_body}")
endforeach()

if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git -C ${SOURCE} log -1 --format=%ct OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE no_git ERROR_QUIET)
  if(NOT no_git)
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
  endif()
endif()
string(TIMESTAMP date "%Y-%m-%d" UTC)

file(WRITE ${OUTPUT}
".TH R214 1 ${date} \"r214 ${VERSION}\" \"Comandos do usuário\"
.\\\" Portuguese words broken by English hyphenation rules read wrong.
.nh
.SH NOME
r214 \\- ${name_line}
.SH SINOPSE
.nf
${usage}.fi
${description}.SH \"CADA COMANDO\"
${command_pages}")
file(REMOVE_RECURSE ${work})
