# Writes OUT, a C++ file defining `const char* const quadlift::${NAME}` as the
# whole text of IN, a gzip file: run at build time, so a retrained model is
# rebuilt in.
execute_process(COMMAND gzip -dc "${IN}" OUTPUT_VARIABLE text RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read ${IN}")
endif()
file(WRITE "${OUT}" "namespace quadlift {\nextern const char* const ${NAME};\nconst char* const ${NAME} = R\"embedded_text(${text})embedded_text\";\n}  // namespace quadlift\n")
