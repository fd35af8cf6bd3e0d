// Placeholder so that the real backends' library exists before its first source lands.
