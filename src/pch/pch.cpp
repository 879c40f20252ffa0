// The target that builds the precompiled headers of src/pch.
