# The help of one horavant-cli command as man page text that fills to any
# width: prose lines become filled paragraphs, "  --name META  text" lines
# (and their indented continuations) tagged paragraphs, the usage a
# paragraph of its own, and any other indented line is kept as it stands.
# A block (lines between blank lines) that an earlier command's help holds
# too is not repeated: it is named once as the same as under that command.
#
#   awk -v command=NAME -v seen=FILE -f help_to_roff.awk HELP
# FILE keeps the blocks already written, one a line, between commands.

function roff(text) {
    gsub(/\\/, "\\e", text)
    gsub(/-/, "\\-", text)
    sub(/^[.']/, "\\\\&&", text)
    return text
}

function flush_block(    key, n, i, line, item, prose, usage, m, tag, rest) {
    if (block_lines == 0) return
    key = block
    gsub(/\t/, "\\t", key)
    gsub(/\n/, "\\n", key)
    if (key in first) {
        if (!(key in named)) print ".PP\nThe same as under \\fB" first[key] "\\fR above."
        named[key] = 1
        block = ""; block_lines = 0
        return
    }
    first[key] = command
    print command "\t" key >> seen
    n = split(block, lines, "\n")
    item = 0; prose = 0; usage = 0
    for (i = 1; i <= n; i++) {
        line = lines[i]
        if (line ~ /^usage: /) {
            print ".PP"
            usage = 1; prose = 0; item = 0
            sub(/^usage: /, "", line)
            print "Usage: \\fB" roff(line) "\\fR"
            continue
        }
        if (usage && line ~ /^ +[^ ]/) {
            sub(/^ +/, "", line)
            print "\\fB" roff(line) "\\fR"
            continue
        }
        usage = 0
        if (match(line, /^  [^ ]([^ ]| [^ ])*  +/)) {
            tag = substr(line, 3, RLENGTH - 2)
            sub(/ +$/, "", tag)
            rest = substr(line, RLENGTH + 1)
            print ".TP\n\\fB" roff(tag) "\\fR\n" roff(rest)
            item = 1; prose = 0
            continue
        }
        if (item && line ~ /^    +[^ ]/) {
            sub(/^ +/, "", line)
            print roff(line)
            continue
        }
        item = 0
        if (line ~ /^[^ ]/) {
            if (!prose) print ".PP"
            prose = 1
            print roff(line)
            continue
        }
        prose = 0
        print ".nf\n" roff(line) "\n.fi"
    }
    block = ""; block_lines = 0
}

BEGIN {
    while ((getline entry < seen) > 0) {
        split(entry, parts, "\t")
        first[substr(entry, length(parts[1]) + 2)] = parts[1]
    }
    close(seen)
}
/^$/ { flush_block(); next }
{ block = block_lines ? block "\n" $0 : $0; block_lines++ }
END { flush_block() }
