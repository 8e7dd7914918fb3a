# The chart of bench/results.md: each program's ratio to the first of its
# table, figure by figure, one cluster a figure.
# gnuplot -c ratios.gnuplot DATA PNG TITLE
# DATA has a header row of the programs' names and a row a figure.
set terminal pngcairo size 1200,500
set output ARG2
set title ARG3
set style data histogram
set style histogram clustered gap 1
set style fill solid border -1
set key autotitle columnhead outside right
set yrange [0:*]
set grid ytics
plot for [i=2:*] ARG1 using i:xtic(1)
