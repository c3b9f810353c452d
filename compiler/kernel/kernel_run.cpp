// kernel_run
