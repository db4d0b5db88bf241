# Doxygen's input filter for the public headers: their plain line comments
# become documentation, the opening block after "#pragma once" the file's
# own, and a "<" in a comment is text, not a tag.
function doc(line) {
    gsub(/</, "\\&lt;", line)
    sub(/\/\/ ?/, "/// ", line)
    return line
}
/^#pragma once/ { print; header = 1; next }
header && /^\/\// {
    if (header == 1) print "/// \\file"
    header = 2
    print doc($0)
    next
}
{ header = 0 }
/^[[:space:]]*\/\/( |$)/ { print doc($0); next }
{ print }
