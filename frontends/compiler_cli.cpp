// compiler_cli
