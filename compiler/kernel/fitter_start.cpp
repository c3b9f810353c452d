// fitter_start
