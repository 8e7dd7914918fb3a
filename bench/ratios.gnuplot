# The chart of bench/results.md: each program's ratio to the first of its
# table, figure by figure, one cluster a figure, on a scale of powers of two
# so that halving and doubling look alike.
# gnuplot -c ratios.gnuplot DATA PNG TITLE
# DATA has a header row of the programs' names and a row a figure.
set terminal pngcairo size 1200,500
set output ARG2
set title ARG3
set style data histogram
set style histogram clustered gap 1
set style fill solid border -1
set key autotitle columnhead outside right
set logscale y 2
set yrange [0.125:*]
set grid ytics
# A colour of its own for each of up to twelve programs.
colours = "#1b9e77 #d95f02 #7570b3 #e7298a #66a61e #e6ab02 #a6761d #666666 #1f78b4 #b2df8a #fb9a99 #000000"
do for [i=1:12] {
    set linetype i linecolor rgb word(colours, i)
}
plot for [i=2:*] ARG1 using i:xtic(1)
