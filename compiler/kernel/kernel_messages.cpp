// kernel_messages
