# The arithmetic depends on every extended operation being rounded on its own:
# no fused multiply-add, no fast-math. Every build of the code (the main one
# and the fuzz targets) takes these flags from here.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)
