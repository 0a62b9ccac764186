# Writes OUT, a C++ file defining `const char* const quadlift::${NAME}` as the
# whole text of IN: run at build time, so a retrained model is rebuilt in.
file(READ "${IN}" text)
file(WRITE "${OUT}" "namespace quadlift {\nextern const char* const ${NAME};\nconst char* const ${NAME} = R\"embedded_text(${text})embedded_text\";\n}  // namespace quadlift\n")
