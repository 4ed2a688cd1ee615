# The page in one file: the shell with the program's script (the WebAssembly inside it) written
# into it. cmake -DSHELL=web_shell.html -DPROGRAM=talvorin-single.js -DOUTPUT=page.html -P this
file(READ ${SHELL} page)
file(READ ${PROGRAM} program)
# The script ends only at its own closing tag.
string(REPLACE "</script" "<\\/script" program "${program}")
string(REPLACE "@TALVORIN_PROGRAM@"
       "<script>var talvorinSingleFile = true;</script>\n<script>\n${program}\n</script>" page "${page}")
file(WRITE ${OUTPUT} "${page}")
