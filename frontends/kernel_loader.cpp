// kernel_loader
